// Texts of the window's guidance: the one next step a tab recommends,
// the plan an undo shows before it runs, and the saved report's place.
// The same keys as the Russian texts.
import type { guideRu } from './guide.ru';

export const guideZh = {
  undoPlanTitle: '撤销上一次修复？',
  undoPlanIntro: '撤销会把以下内容恢复为修复前的样子：',
  undoPlanConfirm: '恢复原样',
  undoPlanJob: '重新启用自启动项：{name}',
  undoLeftProxy: '这会恢复 VPN 留下的代理：“{service}”的 {address}。没有 VPN 时，网站无法通过它打开。',
  undoLeftDns: '这会恢复 VPN 留下的 DNS 服务器：“{service}”的 {list}。没有 VPN 时，通过它无法找到网站名称。',
  openSignInPage: '打开登录页面',
  nextSignIn: '此 Wi-Fi 需要先在其页面上登录（如酒店或咖啡馆）。请打开该页面并登录，然后再次检查网络。',
  nextRestore: 'VPN 留下了妨碍上网的设置。请按“恢复网络”——在做出任何更改之前，您会先看到计划。',
  nextCheckInternet: '请检查网站能否打开：按“检查互联网”。',
  nextAllFine: '一切正常——无需任何操作。',
  nextVpnConnected: 'VPN 已连接且工作正常。无需修复；可在“VPN”标签页中将其关闭。',
  nextNoLink: '此 Mac 未连接网络：请连接 Wi-Fi 或网线，然后再次检查网络。',
  nextStopAll: '发现正在运行的 VPN 软件。按“停止所有 VPN 并恢复网络”即可停止它们并恢复网络——您会先看到计划。',
  nextGoNetwork: '网络无法使用。请打开“网络”标签页并在那里恢复网络。',
  openNetworkTab: '打开“网络”标签页',
  nextVpnClean: '没有正在运行的 VPN 软件——无需停止。',
  snapshotBrokenTitle: '在有故障的网络上保存还原点？',
  snapshotBrokenText:
    '上次检查发现了 VPN 的残留。还原点也会保存这些残留，恢复到该点时会把它们带回来。最好先恢复网络，再保存还原点。',
  snapshotBrokenSave: '仍然保存',
  snapshotBrokenNote: '此还原点保存时仍有 VPN 残留。',
  showInFinder: '在访达中显示',
  whyButton: '为什么？',
  vpnReconnectLead: '断开后 VPN 又自动重新连接了。',
  resolverTitle: '部分域名的 DNS 规则',
  resolverExplain:
    '/etc/resolver 中的文件会把某个域名的查询发送到它们自己的服务器。VPN 应用和开发者工具都会写入这些文件。',
  resolverGoesTo: '“{name}”中的名称通过 {servers} 查询',
  resolverSearch: '短主机名会加上 {list}',
  resolverLeftBy: '由 {app} 留下，它目前未运行',
  resolverWrittenBy: '由 {app} 写入',
  resolverOwn: '您自己的规则',
  resolverLink: '符号链接——保持不变',
  resolverUnreadable: '无法读取：{why}',
  vNetDeadTunnelDns:
    '{domains} 的查询仍发往已不存在的 VPN 隧道（{interface}）。请重新连接或退出 VPN 应用，或重启 Mac：恢复网络无法清除它。',
  vNetResolverLeftover:
    '已不再运行的 VPN 留下了 DNS 规则：{list}。这些名称的查询可能会卡住。“恢复网络”会把它们移到备份文件夹，“撤销上次修复”可以放回。',
  planResolverFiles: '移走 VPN 留下的 DNS 规则：{list}。它们会保存在备份文件夹中。',
  stepResolverMove: '正在把 DNS 规则 {name} 移到备份文件夹',
  stepResolverBack: '正在放回 DNS 规则 {name}',
  undoResolverFiles: '还会放回已移走的 DNS 规则（需要管理员密码）：{list}。',
  undoPlanResolver: '放回 DNS 规则：{name}',
  inetScopedProxies: '仅为某个连接或域设置的代理，因此检查没有经过它：{list}。',
  inetScopedAuto: '自动配置',
  // Between items that have lists of their own.
  groupSeparator: '；',
} satisfies Record<keyof typeof guideRu, string>;
