// The Network tab's findings in this language: the same keys as the
// Russian texts.
import type { networkRu } from './network.ru';

export const networkUk = {
  netExplainUtun:
    'Тунель (utun) — віртуальне мережеве підключення: кілька тримає сама macOS, і кожна VPN-програма додає свої.',
  netExplainRoutes:
    'Маршрут підказує Mac, куди надсилати трафік. VPN додає два маршрути, які разом спрямовують увесь трафік у його тунель; коли VPN закрито, трафік іде в нікуди.',
  netExplainPf:
    'pf — вбудований у macOS брандмауер. VPN-програми додають до нього свої групи правил, наприклад щоб не пускати трафік повз тунель.',
  netExplainProxy:
    'Проксі — проміжний сервер, через який іде трафік браузера. VPN-програми вмикають його на Mac і часом забувають вимкнути.',
  netExplainProcesses: 'Програми, що працюють зараз і чиї назви схожі на VPN.',
  netRoute: 'VPN-маршрут {destination} через {utun}',
  netProxyHttp: '{service}: вебпроксі (HTTP) {address}',
  netProxyHttps: '{service}: захищений вебпроксі (HTTPS) {address}',
  netProxySocks: '{service}: SOCKS-проксі {address}',
  netProxyPac: '{service}: автоналаштування проксі {address}',
  netProxyDiscovery: '{service}: автовиявлення проксі увімкнено',
  inetNoLink: 'у Mac немає маршруту в інтернет: він не підключений до жодної мережі',
  inetNotResolved: 'не вдається знайти адресу перевірного сайту (DNS не відповідає)',
  inetProxyNotResolved: 'не вдалося знайти адресу проксі',
  inetNoConnection: 'не вдалося встановити з’єднання',
  inetNoAnswer: 'відповідь не надійшла вчасно',
  inetClosed: 'з’єднання закрилося без відповіді',
  inetBroke: 'з’єднання обірвалося',
  inetSocksRefused: 'SOCKS-проксі відмовив у з’єднанні',
  inetFetchFailed: 'не вдалося завантажити сторінку',
  inetLoginPage: 'відповіла інша сторінка: заважає сторінка входу у Wi-Fi',
  inetViaWeb: 'через вебпроксі {proxy}',
  inetViaSocks: 'через SOCKS-проксі {proxy}',
  inetViaSecureWeb: 'через захищений вебпроксі {proxy}',
  inetViaAutoConfig: 'увімкнено автоналаштування проксі, його не перевіряли',
  labelValue: '{label}: {value}',
  fixNotSignalled: 'не зроблено: програма вже завершилася або її номер тепер належить іншій програмі',
} satisfies Record<keyof typeof networkRu, string>;
