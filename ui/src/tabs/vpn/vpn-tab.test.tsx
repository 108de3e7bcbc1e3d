import { afterEach, describe, expect, test } from 'vitest';
import type { Plan, RestoreStep, StopAllResult, VpnScan, VpnTrace } from '../../bridge/records';
import { mountTab, type MountedTab } from '../tab-fixture';
import { VpnTab } from './vpn-tab';

const SERVICE = '* (Connected)      D1B3 VPN (com.example.vpn) "Work"   [VPN/com.example.vpn]';
// A VPN at work whose helper runs under `pid`.
const scan = (pid: string | null): VpnScan => {
  const traces: VpnTrace[] = [
    {
      category: 'service',
      label: SERVICE,
      detail: 'scutil --nc',
      pid: null,
      path: 'D1B3',
      connection: { id: 'D1B3', name: 'Work', kind: 'VPN (com.example.vpn)', status: 'Connected' },
    },
    {
      category: 'daemon',
      label: 'com.example.vpnd.plist',
      detail: '',
      pid: null,
      path: '/Library/LaunchDaemons/com.example.vpnd.plist',
    },
  ];
  if (pid) traces.unshift({ category: 'process', label: 'tun2socks', detail: '/opt/x/tun2socks', pid, path: null });
  return { traces, any_active: pid !== null };
};
const plan = (mark: string): Plan => ({
  steps: [
    { id: 'service:D1B3', label: 'S', as_root: false, target: 'D1B3' },
    { id: 'daemon:com.example.vpnd.plist', label: 'D', as_root: true, target: 'com.example.vpnd.plist' },
    { id: 'undo_record', label: 'U', as_root: true },
    { id: 'dns_reset', label: 'DNS', as_root: false, target: 'Wi-Fi' },
  ],
  token: mark.repeat(64),
  standard_account: false,
});
const stop: StopAllResult['stop'] = {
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
};
const changedStep: RestoreStep = {
  id: 'plan_changed',
  label: 'План',
  ok: false,
  detail: 'the Mac changed',
  detail_code: 'plan_changed',
};
const zeros = { services_disconnected: 0, services_total: 0, processes_stopped: 0, processes_total: 0 };
const changed: StopAllResult = {
  stop: { ...stop, ...zeros, daemons_stopped: 0, daemons_total: 0, ok: false, plan_changed: true },
  restore: [changedStep],
};
const stopped: StopAllResult = { stop, restore: [{ id: 'dns_reset', label: 'DNS', ok: true, detail: 'ok' }] };

let tab: MountedTab;
afterEach(() => tab.unmount());

// The helper reconnects under a new pid between the plan and the stop.
async function open(stops: StopAllResult[]) {
  const scans = [scan('4242'), scan('4250'), scan(null)];
  const plans = [plan('a'), plan('b')];
  tab = await mountTab(<VpnTab />, {
    scan_vpn: () => scans.shift(),
    load_undo: () => null,
    check_internet: () => ({ online: true, first_failure: null, steps: [] }),
    plan_stop_all: () => plans.shift(),
    stop_all_vpn_and_restore: () => stops.shift(),
    apply_fix: () => ({ ok: true, detail: '' }),
  });
  return tab;
}

const STOP_ALL = 'Stop all VPNs and restore network';
const CHANGED = 'Something changed on this Mac since you looked: here is the new plan.';
const asked = (pid: string) => ({
  daemonPaths: ['/Library/LaunchDaemons/com.example.vpnd.plist'],
  pids: [pid],
  pidPrograms: ['tun2socks'],
  serviceIds: ['D1B3'],
  daemonProcessName: null,
});

test('a stop-all the Mac outran looks again, asks about the new plan, and runs with its token', async () => {
  const t = await open([changed, stopped]);
  await t.press(STOP_ALL);
  // The stop entries are worded from the scan, never by the back end's labels.
  expect([...t.dialog()!.querySelectorAll('li')].map((li) => li.textContent)).toEqual([
    'These programs are ended: tun2socks.',
    'These VPN connections are disconnected: Work.',
    'These start-up items (programs macOS starts by itself) are turned off: com.example.vpnd.',
    'If one cannot be stopped at once, it is switched off so that it does not start again after a restart. "Undo last repair" turns them back on.',
    'DNS goes back to automatic (your router provides it) for: Wi-Fi.',
  ]);
  expect(t.dialog()?.textContent).not.toContain(CHANGED);
  expect(t.dialog()?.textContent).toContain(
    'Stop all detected VPN processes and restore the network? Active VPN connections will drop; you can relaunch the apps.',
  );
  await t.press('Stop and restore');

  expect(t.dialog()?.textContent).toContain(CHANGED);
  expect(t.host.querySelector('.stop-summary')).toBeNull();
  await t.press('Stop and restore');

  expect(t.dialog()).toBeNull();
  expect(t.host.querySelector('.stop-summary')?.textContent).toContain('Programs ended: 1 of 1');
  expect(t.argsOf('plan_stop_all')).toEqual([asked('4242'), asked('4250')]);
  expect(t.argsOf('stop_all_vpn_and_restore')).toEqual([
    { ...asked('4242'), planToken: 'a'.repeat(64) },
    { ...asked('4250'), planToken: 'b'.repeat(64) },
  ]);
  const entries = t.log().filter((e) => e.action === 'Остановить все VPN + восстановить сеть');
  expect(entries.map(({ ok, notRun }) => ({ ok, notRun }))).toEqual([
    { ok: true, notRun: true },
    { ok: true, notRun: undefined },
  ]);
  // The internet is checked only when the user presses the button the
  // stop's result offers.
  expect(t.argsOf('check_internet')).toEqual([]);
  await t.press('Check the internet');
  expect(t.argsOf('check_internet')).toHaveLength(1);
  expect(t.host.querySelector('.internet-line')?.textContent).toContain('Internet works again ✓');
  expect(t.host.querySelector('.stop-summary .next-step')).toBeNull();
  expect(t.log().at(-1)).toMatchObject({ tab: 'VPN', action: 'Проверить интернет', detail: 'online: yes' });
});

test('ending a process names the program the list shows for it', async () => {
  const t = await open([]);
  // A connection goes by its record's name and state, without the tool.
  expect([...t.host.querySelectorAll('.traces .cut')].map((cut) => cut.textContent)).toEqual([
    'tun2socks — /opt/x/tun2socks',
    'com.example.vpnd.plist',
    'Work — connected',
  ]);
  await t.press('Kill');
  expect(t.argsOf('apply_fix')).toEqual([{ fixId: 'kill_pid', arg: '4242', program: 'tun2socks' }]);
});

// From the connection's record alone: a line that says connected, or no
// record at all, offers nothing to disconnect.
describe('Disconnect is offered only for a connection its record shows as up', () => {
  test.each([
    { status: 'Connected', offered: true },
    { status: 'Connecting', offered: true },
    { status: 'Disconnected', offered: false },
    { status: 'Disconnecting', offered: false },
    { status: 'Invalid', offered: false },
    { status: null, offered: false },
  ])('$status', async ({ status, offered }) => {
    const service: VpnTrace = {
      category: 'service',
      label: SERVICE,
      detail: 'scutil --nc',
      pid: null,
      path: 'D1B3',
      ...(status === null ? {} : { connection: { id: 'D1B3', name: 'Work', kind: 'VPN (com.example.vpn)', status } }),
    };
    tab = await mountTab(<VpnTab />, {
      scan_vpn: () => ({ traces: [service], any_active: false }),
      load_undo: () => null,
    });
    const buttons = [...tab.host.querySelectorAll('.traces button')].map((b) => b.textContent);
    expect(buttons).toEqual(offered ? ['Disconnect'] : []);
  });
});
