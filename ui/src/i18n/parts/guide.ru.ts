// Texts of the window's guidance: the one next step a tab recommends,
// the plan an undo shows before it runs, and the saved report's place.
// Spread into the Russian table, whose keys every language must have.

export const guideRu = {
  undoPlanTitle: 'Отменить последнее исправление?',
  undoPlanIntro: 'Отмена вернёт всё, как было до исправления:',
  undoPlanConfirm: 'Вернуть как было',
  undoPlanJob: 'Снова включить элемент автозагрузки: {name}',
  undoLeftProxy:
    'Это вернёт прокси, который оставил VPN: {address} для «{service}». Без VPN сайты через него не откроются.',
  undoLeftDns:
    'Это вернёт DNS-сервер, который оставил VPN: {list} для «{service}». Без VPN имена сайтов через него не найдутся.',
  openSignInPage: 'Открыть страницу входа',
  nextSignIn:
    'Эта сеть Wi-Fi просит сначала войти на её странице (как в отеле или кафе). Откройте страницу, войдите, затем проверьте интернет ещё раз.',
  nextRestore:
    'VPN оставил после себя настройки, которые мешают интернету. Нажмите «Восстановить сеть» — вы увидите план до того, как что-то изменится.',
  nextCheckInternet: 'Проверьте, открываются ли сайты: нажмите «Проверить интернет».',
  nextAllFine: 'Всё в порядке — делать ничего не нужно.',
  nextVpnConnected: 'VPN подключён и работает. Чинить нечего; выключить его можно на вкладке «VPN».',
  nextNoLink: 'Mac не подключён к сети: подключитесь к Wi-Fi или кабелю, затем проверьте интернет ещё раз.',
  nextStopAll:
    'Найдены работающие VPN-программы. Нажмите «Остановить все VPN и восстановить сеть», чтобы остановить их и вернуть сеть, — сначала вы увидите план.',
  nextGoNetwork: 'Интернет не работает. Откройте вкладку «Сеть» и восстановите сеть там.',
  openNetworkTab: 'Открыть вкладку «Сеть»',
  nextVpnClean: 'Работающих VPN-программ нет — останавливать нечего.',
  snapshotBrokenTitle: 'Сохранить точку на неисправной сети?',
  snapshotBrokenText:
    'Последняя проверка нашла следы VPN. Точка восстановления запомнит их, и возврат к ней вернёт их обратно. Лучше сначала восстановить сеть, а точку сохранить потом.',
  snapshotBrokenSave: 'Всё равно сохранить',
  snapshotBrokenNote: 'Эта точка снята, когда оставались следы VPN.',
  showInFinder: 'Показать в Finder',
  whyButton: 'Почему?',
  vpnReconnectLead: 'VPN снова подключился сам после отключения.',
  resolverTitle: 'DNS-правила для отдельных доменов',
  resolverExplain:
    'Файлы в /etc/resolver отправляют поиск имён одного домена на свои серверы. Их пишут VPN-приложения и программы разработчиков.',
  resolverGoesTo: 'имена в «{name}» ищутся через {servers}',
  resolverSearch: 'к коротким именам добавляется {list}',
  resolverLeftBy: 'оставил {app}, который сейчас не запущен',
  resolverWrittenBy: 'записал {app}',
  resolverOwn: 'ваше собственное правило',
  resolverLink: 'символическая ссылка — не изменяется',
  resolverUnreadable: 'не удалось прочитать: {why}',
  vNetDeadTunnelDns:
    'Поиск имён {domains} всё ещё идёт в туннель VPN, которого больше нет ({interface}). Переподключите или закройте VPN-приложение либо перезагрузите Mac: восстановление сети это не убирает.',
  vNetResolverLeftover:
    'Остались DNS-правила VPN, который уже не запущен: {list}. Поиск этих имён может зависать. «Восстановить сеть» переносит их в резервную папку, а «Отменить последнее исправление» возвращает.',
  planResolverFiles: 'Убрать DNS-правила, которые оставил VPN: {list}. Они сохранятся в резервной папке.',
  stepResolverMove: 'Перенос DNS-правила {name} в резервную папку',
  stepResolverBack: 'Возврат DNS-правила {name}',
  undoResolverFiles: 'Также вернёт убранные DNS-правила (нужен пароль администратора): {list}.',
  undoPlanResolver: 'Вернуть DNS-правило: {name}',
  inetScopedProxies:
    'Прокси задан только для одного подключения или домена, поэтому проверка через него не шла: {list}.',
  inetScopedAuto: 'автоматическая настройка',
  // Between items that have lists of their own.
  groupSeparator: '; ',
};
