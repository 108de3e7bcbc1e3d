// Russian texts of the Health and Security tabs' findings; spread into the
// Russian table, whose keys every language must have.
export const healthSecurityRu = {
  hsDetails: 'Подробности',
  processesExplain:
    'CPU — какую часть мощности процессора сейчас занимает программа, MEM — какую долю оперативной памяти. Полный путь к программе виден при наведении мыши или при переходе к строке клавишей Tab.',
  loginItemsExplain: 'Объекты входа (login items) — программы, которые открываются сами, когда вы входите в систему.',
  launchAgentsExplain:
    'Агенты запуска (launch agents) — фоновые помощники программ: macOS запускает их сама, когда вы входите в систему. Каждая строка — файл настроек (plist), в котором записано, что запускать.',
  launchAgentsSystemExplain: 'То же самое, но для всех пользователей этого Mac.',
  launchDaemonsExplain:
    'Демоны запуска (launch daemons) — фоновые службы, которые работают для всего Mac ещё до входа в систему, обычно с правами администратора.',
  diskUsedLine: 'Занято {percent}% диска',
  diskFreeLine: 'Свободно {free} из {size}',
  diskUnknown: 'Не удалось узнать, насколько заполнен диск.',
  diskExplain:
    'Когда диск заполнен больше чем на 85%, Mac начинает работать медленнее, а при 95% могут перестать устанавливаться обновления.',
  unitMb: 'МБ',
  unitGb: 'ГБ',
  unitTb: 'ТБ',
  stateOn: 'включён',
  stateOff: 'выключен',
  stateStrict: 'включён, строгий режим',
  gatekeeperExplain:
    'Gatekeeper — защита macOS, которая не даёт открыть программу от неизвестного разработчика, пока вы сами этого не разрешите.',
  firewallExplain:
    'Firewall (брандмауэр) решает, каким программам можно принимать подключения из сети. В строгом режиме он не пускает никого, кроме самых нужных служб macOS.',
  publicIpExplain: 'Публичный IP — адрес, под которым сайты видят ваше подключение к интернету.',
  persistenceExplain:
    'Автозагрузка (persistence) — программы, которые macOS запускает сама при включении Mac или входе в систему. Так работают и полезные приложения, и вредные, поэтому незнакомые стоит проверить. Каждая строка — файл настроек (plist), в котором записано, какую программу запускать.',
  dnsExplain: 'DNS-сервер подсказывает Mac, по какому адресу находится сайт, когда вы набираете его название.',
  persistUser: 'только для вас',
  persistSystem: 'для всего Mac',
  vpnProfilesExplain:
    'VPN-профиль — сохранённые в macOS настройки VPN-подключения. Их добавляют VPN-приложения или вы сами.',
  vpnConnected: 'подключён',
  vpnConnecting: 'подключается',
  vpnDisconnected: 'отключён',
  vpnDisconnecting: 'отключается',
  vpnKindApp: 'VPN из приложения {app}',
  vpnProfileOff: 'выключен',
  vpnServicesExplain: 'Подключения из Системных настроек → Сеть, в названии которых есть VPN, WireGuard или «туннель».',
  vpnServiceOff: 'выключено',
  portsExplain:
    'Слушающий порт — «дверь», через которую программа ждёт подключений. Если дверь открыта для всех сетей, к программе могут обратиться и другие устройства.',
  portsNamesCut: 'Здесь macOS показывает не больше 9 первых букв имени программы.',
  portNumber: 'порт {port}',
  reachEveryone: 'открыт для всех сетей',
  reachThisMac: 'только для этого Mac',
  reachAddress: 'только по адресу {address}',
  sysExtExplain:
    'Системное расширение — часть программы, которая встраивается в саму macOS. Так устроены многие VPN, антивирусы и драйверы.',
  sysExtKindNetwork: 'сеть и VPN',
  sysExtKindSecurity: 'защита',
  sysExtKindDriver: 'драйвер',
  sysExtKindOther: 'другое',
  sysExtTeam: 'разработчик {team}',
  sysExtNoTeam: 'разработчик не указан',
  sysExtOn: 'работает',
  sysExtOff: 'выключено',
  sysExtWaiting: 'ждёт вашего разрешения в Системных настройках',
  sysExtRemoving: 'удалится после перезагрузки',
} as const;
