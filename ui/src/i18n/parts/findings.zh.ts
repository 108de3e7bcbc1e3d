// How the window joins the pieces of a finding, and the words of findings
// the checks tell apart. The same keys as the Russian texts; full-width
// punctuation, a state in brackets rather than after a dash.
import type { findingsRu } from './findings.ru';

export const findingsZh = {
  nameState: '{name}（{state}）',
  nameNote: '{name}（{note}）',
  inBrackets: '（{text}）',
  inSquareBrackets: '［{text}］',
  titleCount: '{title}（{count}）',
  titleTotal: '{title}：{count}',
  factSeparator: '，',
  portAirplayReceiver: 'macOS 隔空播放接收器（AirPlay）',
  vpnAppsTitle: '这些残留来自哪个应用',
  vpnAppsOwnFirst: '请先试试应用自带的方式：它会撤销自己所做的设置。',
  vpnAppLeft: '{app} 留下了：{list}',
  vpnAppRunning: '{app} 正在运行：{list}',
  vpnAppRunningOnly: '{app} 正在运行。',
  vpnAppProcesses: 'other {# 个进程}',
  vpnAppExtensions: 'other {# 个系统扩展}',
  vpnAppDaemons: 'other {# 个启动守护进程}',
  vpnAppAgents: 'other {# 个启动代理}',
  vpnAppServices: 'other {# 个网络连接}',
  vpnAppApps: 'other {# 个应用}',
  vpnAppMenu: '{app} 有自己的关闭方式——在它的菜单中：',
  vpnAppQuoted: '“{text}”',
  vpnAppOpen: '打开 {app}',
  vpnAppUninstaller: '{app} 的开发者提供了自带的卸载程序：{path}。如需删除 {app}，请自行运行它——本工具不会运行它。',
  vpnAppCommand: '{app} 可以用自带的命令关闭——请复制后自行在“终端”中运行：',
  vpnAppsUnclaimed: '其余残留来自哪个应用无法确定（共 {count} 个）。',
  vpnConflictTwo: '{apps} 同时开启：它们会争夺您的流量。请关闭多余的——只保留您现在需要的那一个。',
  vpnConflictFilter:
    '{filter} 正在 {vpn} 之外另行过滤流量：如果网站打不开，请先关闭 {filter} 的过滤功能，然后再试一次。',
  vpnConflictFilters: '{filter} 正在 {vpn} 之外另行过滤流量：如果网站打不开，请先关闭它们的过滤功能，然后再试一次。',
  listLastSeparator: ' 和 ',
  networkAppRoutes: 'other {# 条路由}',
  networkAppPrograms: 'other {# 个程序}',
  networkAppDnsServers: 'other {# 个 DNS 服务器}',
  networkAppResolverFiles: 'other {# 条 DNS 规则}',
  networkAppsOwnWay: '每个应用自带的关闭方式——请见“VPN”标签页。',
} satisfies Record<keyof typeof findingsRu, string>;
