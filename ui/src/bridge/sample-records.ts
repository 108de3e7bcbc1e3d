// Records of a Mac with nothing to report, for tests to change what they
// need: every key the back end sends, each empty or all clear.
import type {
  HealthReport,
  NetworkState,
  Proxy,
  RestoreStep,
  SecurityReport,
  ServiceSettings,
  VpnScan,
} from './records';

export const cleanNetwork = (over: Partial<NetworkState> = {}): NetworkState => ({
  dns_servers: ['192.168.1.1'],
  utun_interfaces: [],
  suspicious_routes: [],
  pf_anchors: [],
  vpn_processes: [],
  system_extensions: [],
  proxies: [],
  healthy: true,
  routes: [],
  processes: [],
  extensions: [],
  connections: [],
  proxy_settings: [],
  ...over,
});

export const cleanHealth = (over: Partial<HealthReport> = {}): HealthReport => ({
  top_cpu: [],
  top_mem: [],
  login_items: [],
  launch_agents_user: [],
  launch_agents_system: [],
  launch_daemons_system: [],
  disk_free: '',
  disk_size_bytes: null,
  disk_available_bytes: null,
  ...over,
});

export const cleanSecurity = (over: Partial<SecurityReport> = {}): SecurityReport => ({
  persistence_items: [],
  gatekeeper_status: 'assessments enabled',
  firewall_status: 'Firewall is enabled. (State = 1)',
  dns_servers: [],
  public_ip: null,
  listening_ports: [],
  vpn_profiles: [],
  vpn_network_services: [],
  ports: [],
  connections: [],
  firewall_state: 1,
  gatekeeper_enabled: true,
  ...over,
});

export const emptyScan = (over: Partial<VpnScan> = {}): VpnScan => ({ traces: [], any_active: false, ...over });

export const proxyOff: Proxy = { enabled: false, server: '', port: 0, authenticated: false };

// A service's own settings: DNS by hand, no proxy.
export const serviceSettings = (service: string, over: Partial<ServiceSettings> = {}): ServiceSettings => ({
  service,
  dns_servers: ['1.1.1.1'],
  search_domains: [],
  web_proxy: proxyOff,
  secure_web_proxy: proxyOff,
  socks_proxy: proxyOff,
  auto_proxy_url: '',
  auto_proxy_enabled: false,
  auto_discovery: false,
  bypass_domains: [],
  ...over,
});

// A step that went well, its label a stand-in for the back end's.
export const restoreStep = (id: string, over: Partial<RestoreStep> = {}): RestoreStep => ({
  id,
  label: `метка ${id}`,
  ok: true,
  detail: 'ok',
  ...over,
});
