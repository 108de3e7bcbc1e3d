import type { ReactNode } from 'react';
import { afterEach, expect, test } from 'vitest';
import type { HealthReport, NetworkState, SecurityReport, VpnScan } from '../bridge/records';
import { HealthTab } from './health/health-tab';
import { NetworkTab } from './network/network-tab';
import { SecurityTab } from './security/security-tab';
import { mountTab, type Answers, type MountedTab } from './tab-fixture';
import { VpnTab } from './vpn/vpn-tab';

const network: NetworkState = {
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
};
const health: HealthReport = {
  top_cpu: [],
  top_mem: [],
  login_items: [],
  launch_agents_user: [],
  launch_agents_system: [],
  launch_daemons_system: [],
  disk_free: '',
  disk_size_bytes: null,
  disk_available_bytes: null,
};
const security: SecurityReport = {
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
};
const vpn: VpnScan = { traces: [], any_active: false };

// Each tab with the command whose answer may say a tool was cut short.
type Cut = { incomplete?: string[] };
const TABS: { tab: string; view: ReactNode; answers: (cut: Cut) => Answers }[] = [
  {
    tab: 'network',
    view: <NetworkTab />,
    answers: (cut) => ({
      diagnose_network: () => ({ ...network, ...cut }),
      load_undo: () => null,
      load_snapshot: () => null,
    }),
  },
  { tab: 'health', view: <HealthTab />, answers: (cut) => ({ check_mac_health: () => ({ ...health, ...cut }) }) },
  { tab: 'security', view: <SecurityTab />, answers: (cut) => ({ check_security: () => ({ ...security, ...cut }) }) },
  {
    tab: 'vpn',
    view: <VpnTab />,
    answers: (cut) => ({ scan_vpn: () => ({ ...vpn, ...cut }), load_undo: () => null }),
  },
];
const CASES: { name: string; cut: Cut }[] = [
  // An older back end does not send the key.
  { name: 'no key', cut: {} },
  { name: 'nothing cut', cut: { incomplete: [] } },
  { name: 'one tool cut', cut: { incomplete: ['netstat -rn -f inet'] } },
  { name: 'two tools cut', cut: { incomplete: ['lsof -nP -iTCP -sTCP:LISTEN', 'scutil --nc list'] } },
];

let mounted: MountedTab | undefined;
afterEach(() => {
  mounted?.unmount();
  mounted = undefined;
});

test.each(TABS.flatMap(({ tab, view, answers }) => CASES.map(({ name, cut }) => ({ tab, view, answers, name, cut }))))(
  '$tab: $name',
  async ({ view, answers, cut }) => {
    mounted = await mountTab(view, answers(cut));
    const notices = mounted.host.querySelectorAll('.incomplete-notice');
    if (!cut.incomplete?.length) {
      expect(notices).toHaveLength(0);
      return;
    }
    // One notice, however many tools: the sentence, then each command line as it came.
    expect(notices).toHaveLength(1);
    expect(notices[0].getAttribute('role')).toBe('status');
    const lines = Array.from(notices[0].querySelectorAll('p'), (p) => p.textContent);
    expect(lines).toEqual([
      '⚠️ macOS gave more information than usual during this check, so part of it had to be skipped — the result may be incomplete.',
      ...cut.incomplete,
    ]);
  },
);
