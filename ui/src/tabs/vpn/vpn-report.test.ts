import { describe, expect, test } from 'vitest';
import type { ConnectionRecord, PlanEntry, StopAllResult, VpnTrace } from '../../bridge/records';
import { translate, type MessageKey } from '../../i18n';
import { scanDetail } from '../../log/log-words';
import {
  stopAllArgs,
  stopDetail,
  stopDoneWithoutPassword,
  stopOutcome,
  stopPlanLines,
  stopSummary,
  traceLabel,
  vpnReport,
} from './vpn-report';

const trace = (category: VpnTrace['category'], over: Partial<VpnTrace> = {}): VpnTrace => ({
  category,
  label: category,
  detail: '',
  pid: null,
  path: null,
  ...over,
});

// A service trace as the back end sends it: scutil's line, and its row.
const service = (line: string, connection: ConnectionRecord, over: Partial<VpnTrace> = {}) =>
  trace('service', { label: line, detail: 'scutil --nc', path: connection.id, connection, ...over });

const WORK_LINE = '* (Connected)      D1B3 VPN (com.example.vpn) "My (Work)"   [VPN/com.example.vpn]';
const WORK: ConnectionRecord = { id: 'D1B3', name: 'My (Work)', kind: 'VPN (com.example.vpn)', status: 'Connected' };

test('stop-all arguments come from the scan in trace order, each pid with the program shown for it', () => {
  const traces = [
    trace('daemon', { path: '/Library/LaunchDaemons/a.plist' }),
    trace('agent', { path: '/Users/me/Library/LaunchAgents/b.plist' }),
    trace('process', { label: 'wireguard-go', pid: '812' }),
    trace('process', { label: 'tun2socks', pid: '813', path: '/opt/vpn/bin/tun2socks' }),
    trace('service', { path: null }),
    trace('app', { path: '/Applications/X.app' }),
    trace('process', { pid: '' }),
  ];
  expect(stopAllArgs({ traces, any_active: true })).toEqual({
    daemonPaths: ['/Library/LaunchDaemons/a.plist', '/Users/me/Library/LaunchAgents/b.plist'],
    pids: ['812', '813'],
    pidPrograms: ['wireguard-go', '/opt/vpn/bin/tun2socks'],
    serviceIds: [],
    daemonProcessName: null,
  });
});

test('the report has all six blocks, headings in the interface language, "(пусто)" in Russian', () => {
  const t = (key: MessageKey) => translate('en', key);
  const report = vpnReport([trace('app', { label: 'WireGuard.app', detail: '/Applications/WireGuard.app' })], t);
  expect(report.split('\n\n')).toEqual([
    'Processes:\n  (пусто)',
    'System Extensions:\n  (пусто)',
    'Launch Daemons:\n  (пусто)',
    'Launch Agents (user):\n  (пусто)',
    'Network connections:\n  (пусто)',
    'Applications:\n  - WireGuard.app (/Applications/WireGuard.app)',
  ]);
  expect(vpnReport([trace('service', { label: 'x' })], t)).toContain('Network connections:\n  - x\n');
  // The report keeps the tool's line, record or not, with its state worded;
  // the names stay as the user gave them.
  expect(vpnReport([service(WORK_LINE, WORK)], t)).toContain(`  - ${WORK_LINE} (scutil --nc)`);
  const zh = (key: MessageKey) => translate('zh', key);
  const home = { id: 'E2', name: 'Home', kind: 'PPP --> L2TP', status: 'Disconnected' };
  expect(vpnReport([service('* (Disconnected) E2 PPP --> L2TP "Home" [PPP/L2TP]', home)], zh)).toContain(
    '  - * （未连接） E2 PPP --> L2TP "Home" [PPP/L2TP] (scutil --nc)',
  );
});

test('with the scan, a last block says which app left what and which two are on at once', () => {
  const t = (key: MessageKey) => translate('en', key);
  const traces = [
    { ...trace('app', { label: 'WireGuard.app', detail: '/Applications/WireGuard.app' }), app: 'WireGuard' },
  ];
  const scan = {
    traces,
    any_active: true,
    apps: [{ name: 'WireGuard', category: 'vpn' as const, traces: [0], running: true, own_cleanup: [] }],
    conflicts: [{ apps: ['WireGuard', 'Office VPN'], kind: 'two_vpns' as const }],
  };
  const blocks = vpnReport(traces, t, { scan, lang: 'en' }).split('\n\n');
  expect(blocks).toHaveLength(7);
  expect(blocks[6]).toMatch(
    /^Which app left this:\n {2}- WireGuard and Office VPN are on at the same time.*\n {2}- WireGuard is running: an application$/,
  );
  // Without any app, the six blocks alone.
  expect(vpnReport(traces, t, { scan: { ...scan, apps: [], conflicts: [] }, lang: 'en' }).split('\n\n')).toHaveLength(
    6,
  );
});

describe('the list words a service by its record', () => {
  const en = (key: MessageKey) => translate('en', key);
  const zh = (key: MessageKey) => translate('zh', key);
  test.each([
    { name: 'a connected service', trace: service(WORK_LINE, WORK), t: en, label: 'My (Work) — connected' },
    {
      // The record speaks, not the line: a line scutil printed otherwise
      // changes nothing.
      name: 'a service in another language, whatever its line',
      trace: service('something else', { ...WORK, status: 'Disconnected' }),
      t: zh,
      label: 'My (Work)（未连接）',
    },
    {
      name: "a state without a word here keeps scutil's",
      trace: service(WORK_LINE, { ...WORK, status: 'Paused' }),
      t: en,
      label: 'My (Work) — paused',
    },
    {
      name: 'an older back end sends no record: the line, its state worded',
      trace: trace('service', { label: WORK_LINE.replace('Connected', 'Disconnected') }),
      t: zh,
      label: WORK_LINE.replace('(Connected)', '（未连接）'),
    },
    {
      name: 'a record without a name: the line, its state worded',
      trace: service(WORK_LINE, { ...WORK, name: '' }),
      t: en,
      label: WORK_LINE,
    },
    {
      name: 'other traces keep their label',
      trace: trace('process', { label: 'wireguard-go (Connected)', detail: '/usr/local/bin/wireguard-go' }),
      t: zh,
      label: 'wireguard-go (Connected)',
    },
  ])('$name', ({ trace: traced, t, label }) => {
    expect(traceLabel(traced, t)).toBe(label);
  });
});

test('scan log detail', () => {
  expect(scanDetail({ traces: [trace('app')], any_active: false })).toBe('следов: 1; активных процессов: нет');
  expect(scanDetail({ traces: [], any_active: true })).toBe('следов: 0; активных процессов: да');
});

const stopped: StopAllResult['stop'] = {
  ok: true,
  detail: '',
  disabled_only: [],
  services_disconnected: 0,
  services_total: 0,
  processes_stopped: 0,
  processes_total: 0,
  agents_stopped: 0,
  agents_total: 0,
  daemons_stopped: 0,
  daemons_total: 0,
  failed: [],
  failed_ids: [],
  cancelled: false,
};

test.each([
  {
    name: 'connections disconnected come first',
    disconnected: 1,
    total: 2,
    done: ['VPN connections disconnected (1 of 2)', 'DNS cache cleared'],
  },
  { name: 'none disconnected are not named', disconnected: 0, total: 1, done: ['DNS cache cleared'] },
])('after a cancelled stop-all: $name', ({ disconnected, total, done }) => {
  const result: StopAllResult = {
    stop: {
      ...stopped,
      services_disconnected: disconnected,
      services_total: total,
      cancelled: true,
    },
    restore: [
      { id: 'dns_flush', label: 'Очистка кэша DNS', ok: true, detail: 'ok' },
      { id: 'route_a', label: 'R', ok: false, detail: 'cancelled', detail_code: 'prompt_cancelled' },
    ],
  };
  expect(stopDoneWithoutPassword(result, (key) => translate('en', key))).toEqual(done);
  expect(stopOutcome(result)).toBe('cancelled');
  const uncancelled = { ...result.stop, cancelled: false };
  expect(stopOutcome({ ...result, stop: uncancelled })).toBe('ok');
  // Anything that did not go through makes the log entry a failure.
  expect(stopOutcome({ ...result, stop: { ...uncancelled, failed: ['x'], failed_ids: ['pid:1'] } })).toBe('failed');
  const broken = { id: 'pf_reload', label: 'P', ok: false, detail: 'boom' };
  expect(stopOutcome({ stop: uncancelled, restore: [broken] })).toBe('failed');
});

// Nothing ran: neither a failure nor a summary of zeros.
test.each([
  { name: 'the stop says so', stop: { ...stopped, ok: false, plan_changed: true }, detail_code: 'plan_changed' },
  { name: 'only the restore step says so', stop: { ...stopped, ok: false }, detail_code: 'plan_changed' },
])('a stop-all that met a changed Mac: $name', ({ stop, detail_code }) => {
  const result: StopAllResult = {
    stop,
    restore: [{ id: 'plan_changed', label: 'План устарел', ok: false, detail: 'the Mac changed', detail_code }],
  };
  expect(stopOutcome(result)).toBe('not_run');
  expect(stopDetail(result, en)).toBe('not done: something changed on this Mac since you saw the plan');
});

// The log has the back end's summary line; the window's own summary only
// when the back end gave none.
test('stop-all log detail', () => {
  const summary = 'подключений (scutil) разорвано: 1/1; agents без sudo: 0/0; процессов убито без sudo: 1/1';
  const stop = { ...stopped, processes_stopped: 1, processes_total: 1 };
  expect(stopDetail({ stop: { ...stop, detail: summary }, restore: [] }, en)).toBe(summary);
  expect(stopDetail({ stop, restore: [] }, en)).toBe('Programs ended: 1 of 1');
});

const en = (key: MessageKey) => translate('en', key);

test.each([
  {
    name: 'a connected VPN with its programs and start-up items',
    traces: [
      trace('process', { label: 'WireGuard', pid: '812' }),
      trace('process', { label: 'wireguard-go', pid: '813' }),
      trace('process', { label: 'wireguard-go', pid: '814' }),
      trace('extension', { label: 'WireGuardNetworkExtension' }),
      trace('daemon', {
        label: 'com.wireguard.wg0.plist',
        path: '/Library/LaunchDaemons/com.wireguard.wg0.plist',
      }),
      trace('agent', {
        label: 'com.wireguard.helper.plist',
        path: '/Users/me/Library/LaunchAgents/com.wireguard.helper.plist',
      }),
      service(
        '* (Connected)      D1B3A1A6-5B0C VPN (com.wireguard.macos) "WireGuard Home"   [VPN/com.wireguard.macos]',
        { id: 'D1B3A1A6-5B0C', name: 'WireGuard Home', kind: 'VPN (com.wireguard.macos)', status: 'Connected' },
      ),
      trace('app', { label: 'WireGuard.app', path: '/Applications/WireGuard.app' }),
    ],
    lines: [
      'These programs are ended: WireGuard, wireguard-go.',
      'These VPN connections are disconnected: WireGuard Home.',
      'These start-up items (programs macOS starts by itself) are turned off: com.wireguard.wg0, com.wireguard.helper.',
      'If one cannot be stopped at once, it is switched off so that it does not start again after a restart. "Undo last repair" turns them back on.',
    ],
  },
  {
    // What stopAllArgs leaves out is not promised either.
    name: 'a leftover helper only, nothing without a pid or a path',
    traces: [trace('process', { label: 'tun2socks', pid: '4242' }), trace('service', { label: 'x', path: null })],
    lines: ['These programs are ended: tun2socks.'],
  },
  {
    // The plan knows what the back end will not touch.
    name: 'a daemon whose file fails the check and a pid that now runs another program are left alone',
    traces: [
      trace('process', { label: 'wireguard-go', pid: '813' }),
      trace('process', { label: 'tun2socks', pid: '4242' }),
      trace('daemon', { label: 'com.x.vpnd.plist', path: '/Library/LaunchDaemons/com.x.vpnd.plist' }),
      trace('daemon', { label: 'com.x.odd.plist', path: '/Library/LaunchDaemons/com.x.odd.plist' }),
    ],
    steps: [
      { id: 'pid:813', label: 'p', as_root: false, target: '813', program: '/usr/bin/other' },
      { id: 'pid:4242', label: 'p', as_root: false, target: '4242', left_alone: 'x', left_alone_code: 'not_signalled' },
      { id: 'daemon:com.x.vpnd.plist', label: 'd', as_root: true, target: 'com.x.vpnd.plist' },
      { id: 'daemon:com.x.odd.plist', label: 'd', as_root: false, left_alone: 'x', left_alone_code: 'refused' },
      { id: 'undo_record', label: 'u', as_root: true },
    ],
    lines: [
      'These programs are ended: wireguard-go.',
      'These start-up items (programs macOS starts by itself) are turned off: com.x.vpnd.',
      'If one cannot be stopped at once, it is switched off so that it does not start again after a restart. "Undo last repair" turns them back on.',
      'These start-up items are left alone — their file did not pass the safety check: com.x.odd.',
    ],
  },
  {
    name: 'a connection whose id fails the check is left alone, not disconnected',
    traces: [
      service(WORK_LINE, WORK),
      service('* (Connected)      B@D VPN (com.x) "Odd"   [VPN/com.x]', { ...WORK, id: 'B@D', name: 'Odd' }),
    ],
    steps: [
      { id: 'service:D1B3', label: 's', as_root: false, target: 'D1B3' },
      { id: 'service:B@D', label: 's', as_root: false, target: 'B@D', left_alone: 'x', left_alone_code: 'refused' },
    ],
    lines: [
      'These VPN connections are disconnected: My (Work).',
      'These VPN connections are left alone — they did not pass the safety check: Odd.',
    ],
  },
])('the stop-all plan: $name', ({ traces, lines, steps = [] }) => {
  expect(stopPlanLines({ traces, any_active: true }, en, steps as PlanEntry[])).toEqual(lines);
});

test("the stop-all plan names an older back end's service by its line, its state worded", () => {
  const zh = (key: MessageKey) => translate('zh', key);
  const traces = [trace('service', { label: WORK_LINE, path: 'D1B3' })];
  const line = stopPlanLines({ traces, any_active: true }, zh)[0];
  expect(line).toContain(WORK_LINE.replace('(Connected)', '（已连接）'));
});

test.each([
  {
    name: 'everything asked, one daemon failed',
    stop: {
      processes_stopped: 3,
      processes_total: 3,
      services_disconnected: 1,
      services_total: 1,
      agents_stopped: 1,
      agents_total: 1,
      daemons_stopped: 0,
      daemons_total: 1,
      failed: ['Отключение демона com.wireguard.wg0.plist', 'Завершение процесса 813', 'Новый шаг'],
      failed_ids: ['daemon:com.wireguard.wg0.plist', 'pid:813', 'new:x'],
    },
    restoreOk: [true, true, false],
    lines: [
      'Programs ended: 3 of 3',
      'VPN connections disconnected: 1 of 1',
      'Start-up items turned off: 1 of 2',
      'Network restore steps done: 2 of 3',
      'Did not work: turn off com.wireguard.wg0.plist, end process 813, Новый шаг',
    ],
  },
  {
    name: 'only a process asked: nothing said of the rest',
    stop: { processes_stopped: 1, processes_total: 1 },
    restoreOk: [true],
    lines: ['Programs ended: 1 of 1', 'Network restore steps done: 1 of 1'],
  },
])('the stop-all summary: $name', ({ stop, restoreOk, lines }) => {
  const restore = restoreOk.map((ok, i) => ({ id: `s${i}`, label: `S${i}`, ok, detail: ok ? 'ok' : 'boom' }));
  expect(stopSummary({ stop: { ...stopped, ...stop }, restore }, en)).toEqual(lines);
});
