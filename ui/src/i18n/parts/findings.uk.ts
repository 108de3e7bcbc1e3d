// How the window joins the pieces of a finding, and the words of findings
// the checks tell apart. The same keys as the Russian texts.
import type { findingsRu } from './findings.ru';

export const findingsUk = {
  nameState: '{name} — {state}',
  nameNote: '{name} ({note})',
  inBrackets: '({text})',
  inSquareBrackets: '[{text}]',
  titleCount: '{title} ({count})',
  titleTotal: '{title} — {count}',
  factSeparator: ' · ',
  portAirplayReceiver: 'приймач AirPlay у macOS',
  vpnAppsTitle: 'Яка програма це залишила',
  vpnAppsOwnFirst: 'Спершу спробуйте спосіб самої програми: вона прибирає те, що сама налаштувала.',
  vpnAppLeft: 'Залишилося від {app}: {list}',
  vpnAppRunning: '{app} працює: {list}',
  vpnAppRunningOnly: '{app} працює.',
  vpnAppProcesses: 'one {# процес} few {# процеси} many {# процесів} other {# процесу}',
  vpnAppExtensions:
    'one {# системне розширення} few {# системні розширення} many {# системних розширень} other {# системного розширення}',
  vpnAppDaemons: 'one {# демон запуску} few {# демони запуску} many {# демонів запуску} other {# демона запуску}',
  vpnAppAgents: 'one {# агент запуску} few {# агенти запуску} many {# агентів запуску} other {# агента запуску}',
  vpnAppServices:
    'one {# мережеве підключення} few {# мережеві підключення} many {# мережевих підключень} other {# мережевого підключення}',
  vpnAppApps: 'one {# програма} few {# програми} many {# програм} other {# програми}',
  vpnAppMenu: 'У {app} є власний спосіб вимкнутися — в її меню:',
  vpnAppQuoted: '«{text}»',
  vpnAppOpen: 'Відкрити {app}',
  vpnAppUninstaller:
    'Виробник {app} додає власний деінсталятор: {path}. Щоб видалити {app}, запустіть його самі — інструмент його не запускає.',
  vpnAppCommand: '{app} вимикається власною командою — скопіюйте її та виконайте в Терміналі самі:',
  vpnAppsUnclaimed: 'Яка програма залишила решту слідів, невідомо (усього: {count}).',
  vpnConflictTwo:
    '{apps} увімкнено одночасно: вони змагаються за ваш трафік. Вимкніть зайві — залиште лише той, що потрібен зараз.',
  vpnConflictFilter:
    '{filter} фільтрує трафік поряд із {vpn}: якщо сайти не відкриваються, спершу вимкніть фільтр у {filter}, потім спробуйте знову.',
  vpnConflictFilters:
    '{filter} фільтрують трафік поряд із {vpn}: якщо сайти не відкриваються, спершу вимкніть їхні фільтри, потім спробуйте знову.',
  listLastSeparator: ' і ',
  networkAppRoutes: 'one {# маршрут} few {# маршрути} many {# маршрутів} other {# маршруту}',
  networkAppPrograms: 'one {# програма} few {# програми} many {# програм} other {# програми}',
  networkAppDnsServers: 'one {# DNS-сервер} few {# DNS-сервери} many {# DNS-серверів} other {# DNS-сервера}',
  networkAppResolverFiles: 'one {# DNS-правило} few {# DNS-правила} many {# DNS-правил} other {# DNS-правила}',
  networkAppsOwnWay: 'Як вимкнути кожну програму її власним способом — на вкладці «VPN».',
} satisfies Record<keyof typeof findingsRu, string>;
