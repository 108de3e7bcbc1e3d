// Russian texts of the Network tab's findings: a sentence on each term and
// the plain form of routes and proxies. Spread into the Russian table,
// whose keys every language must have.
export const networkRu = {
  netExplainUtun:
    'Туннель (utun) — виртуальное сетевое подключение: несколько держит сама macOS, и каждое VPN-приложение добавляет свои.',
  netExplainRoutes:
    'Маршрут говорит Mac, куда отправлять трафик. VPN добавляет два маршрута, которые вместе уводят весь трафик в его туннель; когда VPN закрыт, трафик уходит в никуда.',
  netExplainPf:
    'pf — встроенный в macOS брандмауэр. VPN-приложения добавляют в него свои группы правил, например чтобы не пускать трафик мимо туннеля.',
  netExplainProxy:
    'Прокси — промежуточный сервер, через который идёт трафик браузера. VPN-приложения включают его на Mac и порой забывают выключить.',
  netExplainProcesses: 'Запущенные сейчас программы, чьи имена похожи на VPN.',
  netRoute: 'VPN-маршрут {destination} через {utun}',
  netProxyHttp: '{service}: веб-прокси (HTTP) {address}',
  netProxyHttps: '{service}: защищённый веб-прокси (HTTPS) {address}',
  netProxySocks: '{service}: SOCKS-прокси {address}',
  netProxyPac: '{service}: автонастройка прокси {address}',
  netProxyDiscovery: '{service}: автообнаружение прокси включено',
  inetNoLink: 'у Mac нет маршрута в интернет: он не подключён ни к одной сети',
  inetNotResolved: 'адрес проверочного сайта не находится (DNS не отвечает)',
  inetProxyNotResolved: 'не удалось найти адрес прокси',
  inetNoConnection: 'соединение не удалось установить',
  inetNoAnswer: 'ответа не было вовремя',
  inetClosed: 'соединение закрылось без ответа',
  inetBroke: 'соединение оборвалось',
  inetSocksRefused: 'SOCKS-прокси отказал в соединении',
  inetFetchFailed: 'страницу не удалось загрузить',
  inetLoginPage: 'ответила другая страница: мешает страница входа в Wi-Fi',
  inetViaWeb: 'через веб-прокси {proxy}',
  inetViaSocks: 'через SOCKS-прокси {proxy}',
  inetViaSecureWeb: 'через защищённый веб-прокси {proxy}',
  inetViaAutoConfig: 'включена автонастройка прокси, её проверка не проводилась',
  // A label and what it names, on one line.
  labelValue: '{label}: {value}',
  fixNotSignalled: 'не сделано: программа уже завершилась или её номер теперь у другой программы',
} as const;
