// The Health and Security tabs' findings in this language: the same keys as
// the Russian texts.
import type { healthSecurityRu } from './health-security.ru';

export const healthSecurityEn = {
  hsDetails: 'Details',
  processesExplain:
    "CPU is how much of the processor's power a program is using right now; MEM is its share of the memory. Point at a row, or move to it with the Tab key, to see the program's full path.",
  loginItemsExplain: 'Login items are apps that open by themselves when you log in.',
  launchAgentsExplain:
    'Launch agents are background helpers of apps that macOS starts by itself when you log in. Each line is a settings file (a plist) that tells macOS what to start.',
  launchAgentsSystemExplain: 'The same, but for everyone who uses this Mac.',
  launchDaemonsExplain:
    'Launch daemons are background services that run for the whole Mac even before anyone logs in, usually with administrator rights.',
  diskUsedLine: '{percent}% of the disk is in use',
  diskFreeLine: '{free} free of {size}',
  diskUnknown: "Couldn't find out how full the disk is.",
  diskExplain:
    'Once the disk is more than 85% full, the Mac starts to slow down; at 95%, updates may no longer install.',
  unitMb: 'MB',
  unitGb: 'GB',
  unitTb: 'TB',
  stateOn: 'on',
  stateOff: 'off',
  stateStrict: 'on, strict mode',
  gatekeeperExplain:
    "Gatekeeper is the macOS protection that won't open an app from an unknown developer until you allow it yourself.",
  firewallExplain:
    'The firewall decides which programs may accept connections from the network. In strict mode it lets in nothing but the services macOS really needs.',
  publicIpExplain: 'Your public IP is the address websites see your internet connection coming from.',
  persistenceExplain:
    'Autostart (persistence) means programs that macOS starts by itself when the Mac turns on or you log in. Useful apps do this, and so does malware, so check any you don’t recognise. Each line is a settings file (a plist) that names the program to start.',
  dnsExplain: 'A DNS server tells your Mac where to find a website when you type its name.',
  persistUser: 'just you',
  persistSystem: 'whole Mac',
  vpnProfilesExplain: 'A VPN profile is a VPN connection’s settings saved in macOS. VPN apps add them, or you do.',
  vpnConnected: 'connected',
  vpnConnecting: 'connecting',
  vpnDisconnected: 'disconnected',
  vpnDisconnecting: 'disconnecting',
  vpnKindApp: 'VPN from the app {app}',
  vpnProfileOff: 'turned off',
  vpnServicesExplain: 'Connections in System Settings → Network whose names mention VPN, WireGuard or a tunnel.',
  vpnServiceOff: 'turned off',
  portsExplain:
    'A listening port is a door through which a program waits for connections. If the door is open to all networks, other devices can reach that program too.',
  portsNamesCut: 'macOS shows at most the first 9 letters of each program’s name here.',
  portNumber: 'port {port}',
  reachEveryone: 'open to all networks',
  reachThisMac: 'this Mac only',
  reachAddress: 'only at {address}',
  sysExtExplain:
    'A system extension is a piece of an app that plugs into macOS itself. Many VPNs, antivirus tools and drivers work this way.',
  sysExtKindNetwork: 'network and VPN',
  sysExtKindSecurity: 'protection',
  sysExtKindDriver: 'driver',
  sysExtKindOther: 'other',
  sysExtTeam: 'developer {team}',
  sysExtNoTeam: 'developer not given',
  sysExtOn: 'working',
  sysExtOff: 'turned off',
  sysExtWaiting: 'waiting for your approval in System Settings',
  sysExtRemoving: 'goes away after a restart',
} satisfies Record<keyof typeof healthSecurityRu, string>;
