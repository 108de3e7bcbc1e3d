import { expect, test } from 'vitest';
import type { StopAllResult, VpnTrace } from '../../bridge/records';
import { translate, type MessageKey } from '../../i18n';
import { scanDetail, stopAllArgs, stopDoneWithoutPassword, stopOutcome, vpnReport } from './vpn-report';

const trace = (category: VpnTrace['category'], over: Partial<VpnTrace> = {}): VpnTrace => ({
  category,
  label: category,
  detail: '',
  pid: null,
  path: null,
  ...over,
});

test('stop-all arguments come from the scan in trace order', () => {
  const traces = [
    trace('daemon', { path: '/Library/LaunchDaemons/a.plist' }),
    trace('agent', { path: '/Users/me/Library/LaunchAgents/b.plist' }),
    trace('process', { pid: '812' }),
    trace('process', { pid: '813' }),
    trace('service', { path: null }),
    trace('app', { path: '/Applications/X.app' }),
    trace('process', { pid: '' }),
  ];
  expect(stopAllArgs({ traces, any_active: true })).toEqual({
    daemonPaths: ['/Library/LaunchDaemons/a.plist', '/Users/me/Library/LaunchAgents/b.plist'],
    pids: ['812', '813'],
    serviceIds: [],
    daemonProcessName: null,
  });
});

test('the report has all six blocks in the interface language', () => {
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
});

test('scan log detail', () => {
  expect(scanDetail({ traces: [trace('app')], any_active: false })).toBe('следов: 1; активных процессов: нет');
});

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
      ok: true,
      detail: '',
      disabled_only: [],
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
  expect(stopOutcome({ ...result, stop: { ...result.stop, cancelled: false } })).toBe('ok');
});
