// How the window joins the pieces of a finding, and the words of findings
// the checks tell apart. The same keys as the Russian texts.
import type { findingsRu } from './findings.ru';

export const findingsEn = {
  nameState: '{name} — {state}',
  nameNote: '{name} ({note})',
  inBrackets: '({text})',
  inSquareBrackets: '[{text}]',
  titleCount: '{title} ({count})',
  titleTotal: '{title} — {count}',
  factSeparator: ' · ',
  portAirplayReceiver: 'macOS AirPlay receiver',
  vpnAppsTitle: 'Which app left this',
  vpnAppsOwnFirst: "Try the app's own way first: it undoes what it set up itself.",
  vpnAppLeft: 'Left by {app}: {list}',
  vpnAppRunning: '{app} is running: {list}',
  vpnAppRunningOnly: '{app} is running.',
  vpnAppProcesses: 'one {a process} other {# processes}',
  vpnAppExtensions: 'one {a system extension} other {# system extensions}',
  vpnAppDaemons: 'one {a launch daemon} other {# launch daemons}',
  vpnAppAgents: 'one {a launch agent} other {# launch agents}',
  vpnAppServices: 'one {a network connection} other {# network connections}',
  vpnAppApps: 'one {an application} other {# applications}',
  vpnAppMenu: '{app} has its own way to turn off — in its menu:',
  vpnAppQuoted: '“{text}”',
  vpnAppOpen: 'Open {app}',
  vpnAppUninstaller:
    'The maker of {app} ships its own uninstaller: {path}. To remove {app}, run it yourself — the tool never runs it.',
  vpnAppCommand: '{app} turns off with its own command — copy it and run it in Terminal yourself:',
  vpnAppsUnclaimed: 'Which app left the other traces is not known ({count} in all).',
  vpnConflictTwo:
    '{apps} are on at the same time: they fight over your traffic. Turn off the rest — keep on only the one you need now.',
  vpnConflictFilter:
    '{filter} filters the traffic beside {vpn}: if sites do not open, turn off the filter in {filter} first, then try again.',
  vpnConflictFilters:
    '{filter} filter the traffic beside {vpn}: if sites do not open, turn off their filters first, then try again.',
  listLastSeparator: ' and ',
  networkAppRoutes: 'one {a route} other {# routes}',
  networkAppPrograms: 'one {a process} other {# processes}',
  networkAppDnsServers: 'one {a DNS server} other {# DNS servers}',
  networkAppResolverFiles: 'one {a DNS rule} other {# DNS rules}',
  networkAppsOwnWay: "Each app's own way to turn it off is on the VPN tab.",
} satisfies Record<keyof typeof findingsRu, string>;
