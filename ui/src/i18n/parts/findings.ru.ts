// How the window joins the pieces of a finding: a name and its state, a
// name and a note in brackets, a title and its count, and the words of
// findings the checks tell apart. Each language writes these with its own
// punctuation: Chinese brackets a state where Russian puts a dash.
// Spread into the Russian table, whose keys every language must have.

export const findingsRu = {
  nameState: '{name} — {state}',
  nameNote: '{name} ({note})',
  inBrackets: '({text})',
  inSquareBrackets: '[{text}]',
  titleCount: '{title} ({count})',
  titleTotal: '{title} — {count}',
  factSeparator: ' · ',
  portAirplayReceiver: 'приёмник AirPlay в macOS',
  vpnAppsTitle: 'Какое приложение это оставило',
  vpnAppsOwnFirst: 'Сначала попробуйте способ самого приложения: оно убирает то, что само настроило.',
  vpnAppLeft: 'Осталось от {app}: {list}',
  vpnAppRunning: '{app} работает: {list}',
  vpnAppRunningOnly: '{app} работает.',
  vpnAppProcesses: 'one {# процесс} few {# процесса} many {# процессов} other {# процесса}',
  vpnAppExtensions:
    'one {# системное расширение} few {# системных расширения} many {# системных расширений} other {# системного расширения}',
  vpnAppDaemons:
    'one {# демон автозагрузки} few {# демона автозагрузки} many {# демонов автозагрузки} other {# демона автозагрузки}',
  vpnAppAgents:
    'one {# агент автозагрузки} few {# агента автозагрузки} many {# агентов автозагрузки} other {# агента автозагрузки}',
  vpnAppServices:
    'one {# сетевое подключение} few {# сетевых подключения} many {# сетевых подключений} other {# сетевого подключения}',
  vpnAppApps: 'one {# приложение} few {# приложения} many {# приложений} other {# приложения}',
  vpnAppMenu: 'У {app} есть свой способ выключиться — в его меню:',
  vpnAppQuoted: '«{text}»',
  vpnAppOpen: 'Открыть {app}',
  vpnAppUninstaller:
    'Производитель {app} прилагает свой деинсталлятор: {path}. Чтобы удалить {app}, запустите его сами — инструмент его не запускает.',
  vpnAppCommand: '{app} выключается своей командой — скопируйте её и выполните в Терминале сами:',
  vpnAppsUnclaimed: 'Какое приложение оставило остальные следы, неизвестно (всего: {count}).',
  vpnConflictTwo:
    '{apps} включены одновременно: они спорят за ваш трафик. Выключите лишние — оставьте только тот, что нужен сейчас.',
  vpnConflictFilter:
    '{filter} фильтрует трафик рядом с {vpn}: если сайты не открываются, сначала выключите фильтр в {filter}, затем попробуйте снова.',
  vpnConflictFilters:
    '{filter} фильтруют трафик рядом с {vpn}: если сайты не открываются, сначала выключите их фильтры, затем попробуйте снова.',
  listLastSeparator: ' и ',
  networkAppRoutes: 'one {# маршрут} few {# маршрута} many {# маршрутов} other {# маршрута}',
  networkAppPrograms: 'one {# процесс} few {# процесса} many {# процессов} other {# процесса}',
  networkAppDnsServers: 'one {# DNS-сервер} few {# DNS-сервера} many {# DNS-серверов} other {# DNS-сервера}',
  networkAppResolverFiles: 'one {# DNS-правило} few {# DNS-правила} many {# DNS-правил} other {# DNS-правила}',
  networkAppsOwnWay: 'Как выключить каждое приложение его собственным способом — на вкладке «VPN».',
};
