// The tabs behind one state of the Mac: what a repair on one tab changed is
// neither offered, judged nor reported on another until it has checked again.
import { afterEach, expect, test } from 'vitest';
import type { NetworkState, StopAllResult, VpnScan, VpnTrace } from '../bridge/records';
import { cleanSecurity } from '../bridge/sample-records';
import { MainView } from '../frame/main-view';
import { NetworkTab } from './network/network-tab';
import { SecurityTab } from './security/security-tab';
import { mountTab, type MountedTab } from './tab-fixture';
import { VpnTab } from './vpn/vpn-tab';

const DAEMON = '/Library/LaunchDaemons/com.example.vpnd.plist';
const OTHER = '/Library/LaunchDaemons/com.example.backup.plist';
const work = (status: string) => ({ id: 'D1B3', name: 'Work', kind: 'VPN (com.example.vpn)', status });

const connected: NetworkState = {
  dns_servers: ['192.168.1.1'],
  utun_interfaces: ['utun4'],
  suspicious_routes: ['0/1 10.64.0.1 UGScg utun4'],
  pf_anchors: [],
  vpn_processes: ['4242 /usr/local/bin/tun2socks'],
  system_extensions: [],
  proxies: [],
  healthy: false,
  connected_services: ['* (Connected) D1B3 VPN (com.example.vpn) "Work" [VPN/com.example.vpn]'],
  routes: [{ destination: '0/1', gateway: '10.64.0.1', interface: 'utun4', family: 'inet' }],
  processes: [{ pid: '4242', program: 'tun2socks', path: '/usr/local/bin/tun2socks', app: null }],
  extensions: [],
  connections: [work('Connected')],
  proxy_settings: [],
};
const clean: NetworkState = {
  ...connected,
  utun_interfaces: [],
  suspicious_routes: [],
  vpn_processes: [],
  healthy: true,
  connected_services: [],
  routes: [],
  processes: [],
  connections: [work('Disconnected')],
};

const daemon: VpnTrace = {
  category: 'daemon',
  label: 'com.example.vpnd.plist',
  detail: DAEMON,
  pid: null,
  path: DAEMON,
};
const service = (status: string): VpnTrace => ({
  category: 'service',
  label: `* (${status}) D1B3 VPN (com.example.vpn) "Work"`,
  detail: 'scutil --nc',
  pid: null,
  path: 'D1B3',
  connection: work(status),
});
const active: VpnScan = {
  traces: [
    { category: 'process', label: 'tun2socks', detail: '/usr/local/bin/tun2socks', pid: '4242', path: null },
    daemon,
    service('Connected'),
  ],
  any_active: true,
};
const stopped: VpnScan = { traces: [daemon, service('Disconnected')], any_active: false };

const result: StopAllResult = {
  stop: {
    ok: true,
    detail: '',
    disabled_only: [],
    services_disconnected: 1,
    services_total: 1,
    processes_stopped: 1,
    processes_total: 1,
    agents_stopped: 0,
    agents_total: 0,
    daemons_stopped: 1,
    daemons_total: 1,
    failed: [],
    failed_ids: [],
    cancelled: false,
  },
  restore: [{ id: 'dns_reset', label: 'DNS', ok: true, detail: 'ok' }],
};

const security = cleanSecurity({
  persistence_items: [DAEMON, OTHER].map((path) => ({ path, location: 'system', signed: true, program: null })),
});

let tab: MountedTab;
afterEach(() => tab.unmount());

const TABS = [
  { id: 'network', label: 'tabNetwork' as const, view: NetworkTab },
  { id: 'security', label: 'tabSecurity' as const, view: SecurityTab },
  { id: 'vpn', label: 'tabVpn' as const, view: VpnTab },
];

const panel = (id: string) => tab.host.querySelector<HTMLElement>(`#panel-${id}`)!;
const buttons = (id: string) => [...panel(id).querySelectorAll('button')].map((b) => b.textContent);

test('after a stop-all, the Network tab offers nothing from its old check until the new one is in', async () => {
  let answerCheck: (state: NetworkState) => void = () => undefined;
  const checks: (NetworkState | Promise<NetworkState>)[] = [
    connected,
    new Promise((resolve) => (answerCheck = resolve)),
  ];
  const scans = [active, stopped];
  // Nothing to undo until the stop-all.
  const undos = [null, null];
  const undoRecord = {
    saved_at: '2025-03-05T14:07:09+00:00',
    before: 'stop_all',
    settings: [],
    launchd_jobs: [],
    root_items: [],
  };
  tab = await mountTab(<MainView tabs={TABS} />, {
    diagnose_network: () => checks.shift(),
    scan_vpn: () => scans.shift(),
    check_security: () => security,
    load_undo: () => (undos.length > 0 ? undos.shift() : undoRecord),
    load_snapshot: () => null,
    plan_stop_all: () => ({ steps: [], token: 'a'.repeat(64), standard_account: false }),
    stop_all_vpn_and_restore: () => result,
    save_report: () => '/Users/me/Documents/KorvelVPNMedic-Reports/x.txt',
  });
  expect(panel('network').textContent).toContain("You're connected through a VPN: Work");
  expect(buttons('network')).toContain('Kill');

  await tab.press('VPN');
  await tab.press('Stop all VPNs and restore network');
  await tab.press('Stop and restore');
  // Turned off, so nothing to disable; ended and disconnected, so nothing
  // to end or disconnect.
  const row = panel('vpn').querySelector('.traces li')!;
  expect(row.textContent).toContain('turned off — it will not start by itself');
  expect(buttons('vpn')).not.toEqual(expect.arrayContaining(['Disable', 'Kill', 'Disconnect']));

  await tab.press('Network');
  expect(tab.argsOf('diagnose_network')).toHaveLength(2);
  const network = panel('network');
  expect(network.textContent).not.toContain('connected through a VPN');
  expect(network.textContent).toContain('VPN-like processes (0)');
  expect(network.textContent).not.toContain('Connected VPNs');
  expect(network.querySelector('.verdict')).toBeNull();
  expect(buttons('network')).not.toContain('Kill');
  // What undo would put back is the stop-all's, on every tab.
  expect(network.querySelector('.undo-offer')).not.toBeNull();
  const save = () => [...network.querySelectorAll('button')].find((b) => b.textContent === 'Save to report')!;
  expect(save().disabled).toBe(true);

  answerCheck(clean);
  await tab.settle();
  expect(network.querySelector('.verdict')?.textContent).toContain('Network is fine, no leftover VPN issues');
  await tab.press('Save to report');
  expect(String(tab.argsOf('save_report')[0].content)).toMatch(/^Статус сети: здорова\n/);

  // The Security tab, never shown before, shows the daemon as off as well.
  await tab.press('Security');
  const items = [...panel('security').querySelectorAll('.persistence li')];
  expect(items.map((li) => [li.textContent?.includes('turned off'), li.querySelector('button')?.textContent])).toEqual([
    [true, undefined],
    [false, 'Disable'],
  ]);
});
