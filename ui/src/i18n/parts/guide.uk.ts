// Texts of the window's guidance: the one next step a tab recommends,
// the plan an undo shows before it runs, and the saved report's place.
// The same keys as the Russian texts.
import type { guideRu } from './guide.ru';

export const guideUk = {
  undoPlanTitle: 'Скасувати останнє виправлення?',
  undoPlanIntro: 'Скасування поверне все, як було до виправлення:',
  undoPlanConfirm: 'Повернути як було',
  undoPlanJob: 'Знову увімкнути елемент автозавантаження: {name}',
  undoLeftProxy:
    'Це поверне проксі, який залишив VPN: {address} для «{service}». Без VPN сайти через нього не відкриються.',
  undoLeftDns:
    'Це поверне DNS-сервер, який залишив VPN: {list} для «{service}». Без VPN імена сайтів через нього не знайдуться.',
  openSignInPage: 'Відкрити сторінку входу',
  nextSignIn:
    'Ця мережа Wi-Fi спершу просить увійти на її сторінці (як у готелі чи кафе). Відкрийте сторінку, увійдіть, потім перевірте інтернет ще раз.',
  nextRestore:
    'VPN залишив налаштування, які заважають інтернету. Натисніть «Відновити мережу» — ви побачите план до того, як щось зміниться.',
  nextCheckInternet: 'Перевірте, чи відкриваються сайти: натисніть «Перевірити інтернет».',
  nextAllFine: 'Усе гаразд — нічого робити не потрібно.',
  nextVpnConnected: 'VPN підключено, і він працює. Лагодити нічого; вимкнути його можна на вкладці «VPN».',
  nextNoLink: 'Mac не підключено до мережі: підключіться до Wi-Fi або кабелю, потім перевірте інтернет ще раз.',
  nextStopAll:
    'Знайдено запущені VPN-програми. Натисніть «Зупинити всі VPN і відновити мережу», щоб зупинити їх і повернути мережу, — спершу ви побачите план.',
  nextGoNetwork: 'Інтернет не працює. Відкрийте вкладку «Мережа» і відновіть мережу там.',
  openNetworkTab: 'Відкрити вкладку «Мережа»',
  nextVpnClean: 'Запущених VPN-програм немає — зупиняти нічого.',
  snapshotBrokenTitle: 'Зберегти точку відновлення на несправній мережі?',
  snapshotBrokenText:
    'Остання перевірка знайшла сліди VPN. Точка відновлення запам’ятає їх, і повернення до неї поверне їх назад. Краще спершу відновити мережу, а точку зберегти потім.',
  snapshotBrokenSave: 'Усе одно зберегти',
  snapshotBrokenNote: 'Цю точку знято, коли ще залишалися сліди VPN.',
  showInFinder: 'Показати у Finder',
  whyButton: 'Чому?',
  vpnReconnectLead: 'VPN знову підключився сам після відключення.',
  resolverTitle: 'DNS-правила для окремих доменів',
  resolverExplain:
    'Файли в /etc/resolver надсилають пошук імен одного домену на власні сервери. Їх пишуть VPN-програми та програми розробників.',
  resolverGoesTo: 'імена в «{name}» шукаються через {servers}',
  resolverSearch: 'до коротких імен додається {list}',
  resolverLeftBy: 'залишив {app}, який зараз не запущено',
  resolverWrittenBy: 'записав {app}',
  resolverOwn: 'ваше власне правило',
  resolverLink: 'символічне посилання — не змінюється',
  resolverUnreadable: 'не вдалося прочитати: {why}',
  vNetDeadTunnelDns:
    'Пошук імен {domains} досі йде в тунель VPN, якого вже немає ({interface}). Перепідключіть або закрийте VPN-програму чи перезавантажте Mac: відновлення мережі цього не прибирає.',
  vNetResolverLeftover:
    'Залишилися DNS-правила VPN, який уже не запущено: {list}. Пошук цих імен може зависати. «Відновити мережу» переносить їх у резервну папку, а «Скасувати останнє виправлення» повертає.',
  planResolverFiles: 'Прибрати DNS-правила, які залишив VPN: {list}. Вони збережуться в резервній папці.',
  stepResolverMove: 'Перенесення DNS-правила {name} у резервну папку',
  stepResolverBack: 'Повернення DNS-правила {name}',
  undoResolverFiles: 'Також поверне прибрані DNS-правила (потрібен пароль адміністратора): {list}.',
  undoPlanResolver: 'Повернути DNS-правило: {name}',
  inetScopedProxies: 'Проксі задано лише для одного підключення чи домену, тому перевірка через нього не йшла: {list}.',
  inetScopedAuto: 'автоматичне налаштування',
  // Between items that have lists of their own.
  groupSeparator: '; ',
} satisfies Record<keyof typeof guideRu, string>;
