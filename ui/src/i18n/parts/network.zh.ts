// The Network tab's findings in this language: the same keys as the
// Russian texts.
import type { networkRu } from './network.ru';

export const networkZh = {
  netExplainUtun: '隧道（utun）——一种虚拟网络连接：macOS 本身会保留几个，每个 VPN 应用也会添加自己的。',
  netExplainRoutes:
    '路由告诉 Mac 把流量发往哪里。VPN 会添加两条路由，合起来把全部流量送进它的隧道；VPN 退出后，流量就无处可去。',
  netExplainPf: 'pf——macOS 内置的防火墙。VPN 应用会向其中添加自己的规则组，例如阻止绕过隧道的流量。',
  netExplainProxy: '代理——浏览器流量所经过的中间服务器。VPN 应用会打开代理，有时退出后忘了关闭。',
  netExplainProcesses: '当前正在运行、名称看起来像 VPN 的程序。',
  netRoute: '经由 {utun} 的 VPN 路由 {destination}',
  netProxyHttp: '{service}：网页代理（HTTP）{address}',
  netProxyHttps: '{service}：安全网页代理（HTTPS）{address}',
  netProxySocks: '{service}：SOCKS 代理 {address}',
  netProxyPac: '{service}：自动代理配置 {address}',
  netProxyDiscovery: '{service}：已开启自动发现代理',
  inetNoLink: 'Mac 没有通往互联网的路由：它没有连接到任何网络',
  inetNotResolved: '找不到检测网站的地址（DNS 没有响应）',
  inetProxyNotResolved: '找不到代理的地址',
  inetNoConnection: '无法建立连接',
  inetNoAnswer: '未能及时得到响应',
  inetClosed: '连接在响应前被关闭',
  inetBroke: '连接中断',
  inetSocksRefused: 'SOCKS 代理拒绝了连接',
  inetFetchFailed: '无法加载页面',
  inetLoginPage: '响应的是另一个页面：需要先登录 Wi-Fi 网页',
  inetViaWeb: '经由网页代理 {proxy}',
  inetViaSocks: '经由 SOCKS 代理 {proxy}',
  inetViaSecureWeb: '经由安全网页代理 {proxy}',
  inetViaAutoConfig: '已开启自动代理配置，未对其进行检测',
  labelValue: '{label}：{value}',
  fixNotSignalled: '未执行：该程序已结束，或其编号已被另一个程序使用',
} satisfies Record<keyof typeof networkRu, string>;
