import { expect, test } from 'vitest';
import type { VpnTrace } from '../../bridge/records';
import { translate, type MessageKey } from '../../i18n';
import { scanDetail, stopAllArgs, vpnReport } from './vpn-report';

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
