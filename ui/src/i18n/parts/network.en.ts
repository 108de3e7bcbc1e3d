// The Network tab's findings in this language: the same keys as the
// Russian texts.
import type { networkRu } from './network.ru';

export const networkEn = {
  netExplainUtun:
    'A tunnel (utun) is a virtual network connection: macOS itself keeps a few, and every VPN app adds its own.',
  netExplainRoutes:
    'A route tells the Mac where to send traffic. A VPN adds two that together take all of it into its tunnel; once the VPN has quit, traffic goes nowhere.',
  netExplainPf:
    'pf is the firewall built into macOS. VPN apps add their own rule groups to it, for example to block traffic that would bypass the tunnel.',
  netExplainProxy:
    "A proxy is a go-between server that your browser's traffic passes through. VPN apps turn one on and sometimes forget to turn it off.",
  netExplainProcesses: "Programs running now whose names look like a VPN's.",
  netRoute: 'VPN route {destination} through {utun}',
  netProxyHttp: '{service}: web proxy (HTTP) {address}',
  netProxyHttps: '{service}: secure web proxy (HTTPS) {address}',
  netProxySocks: '{service}: SOCKS proxy {address}',
  netProxyPac: '{service}: automatic proxy configuration {address}',
  netProxyDiscovery: '{service}: automatic proxy discovery is on',
  inetNoLink: 'the Mac has no route to the internet: it is not connected to any network',
  inetNotResolved: "the check site's address can't be found (DNS doesn't answer)",
  inetProxyNotResolved: "the proxy's address can't be found",
  inetNoConnection: 'no connection could be made',
  inetNoAnswer: 'no answer in time',
  inetClosed: 'the connection closed without an answer',
  inetBroke: 'the connection broke',
  inetSocksRefused: 'the SOCKS proxy refused the connection',
  inetFetchFailed: "the page couldn't be loaded",
  inetLoginPage: 'another page answered: a Wi-Fi sign-in page is in the way',
  inetViaWeb: 'through the web proxy {proxy}',
  inetViaSocks: 'through the SOCKS proxy {proxy}',
  inetViaSecureWeb: 'through the secure web proxy {proxy}',
  inetViaAutoConfig: "automatic proxy configuration is on; it wasn't tried",
  labelValue: '{label}: {value}',
  fixNotSignalled: 'not done: the program has ended, or its number now belongs to another program',
} satisfies Record<keyof typeof networkRu, string>;
