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
  fixNotSignalled: '未执行：该程序已结束，或其编号已被另一个程序使用',
} satisfies Record<keyof typeof networkRu, string>;
