import { describe, expect, test } from 'vitest';
import type { NetworkState } from '../../bridge/records';
import { translate, type MessageKey } from '../../i18n';
import {
  diagnoseDetail,
  diffLines,
  networkReport,
  networkVerdicts,
  processId,
  restoreDetail,
  restoreReport,
} from './network-report';

const t = (key: MessageKey) => translate('ru', key);
const clean = (over: Partial<NetworkState> = {}): NetworkState => ({
  dns_servers: ['192.168.1.1'],
  utun_interfaces: [],
  suspicious_routes: [],
  pf_anchors: [],
  vpn_processes: [],
  system_extensions: [],
  proxies: [],
  healthy: true,
  ...over,
});

describe('networkVerdicts', () => {
  test.each([
    { name: 'clean', state: clean(), expected: [['ok', 'vNetHealthy']] },
    {
      name: 'a single empty DNS entry',
      state: clean({ dns_servers: [''], healthy: false }),
      expected: [['ok', 'vNetHealthy']],
    },
    {
      name: 'everything at once',
      state: clean({
        dns_servers: [],
        suspicious_routes: ['0/1 x'],
        proxies: ['p'],
        pf_anchors: ['a'],
        utun_interfaces: ['utun0'],
        vpn_processes: ['1 x'],
      }),
      expected: [
        ['bad', 'vNetNoDns'],
        ['bad', 'vNetSuspiciousRoutes'],
        ['warn', 'vNetProxyWarn'],
        ['info', 'vNetPfInfo'],
        ['info', 'vNetUtunInfo'],
        ['info', 'vNetVpnProcInfo'],
      ],
    },
    {
      name: 'info only',
      state: clean({ utun_interfaces: ['utun4'], system_extensions: ['x'] }),
      expected: [
        ['ok', 'vNetHealthy'],
        ['info', 'vNetUtunInfo'],
      ],
    },
  ])('$name', ({ state, expected }) => {
    expect(networkVerdicts(state, t)).toEqual(
      expected.map(([severity, key]) => ({ severity, text: t(key as MessageKey) })),
    );
  });
});

test('network report blocks', () => {
  const report = networkReport(
    clean({ dns_servers: [''], healthy: false, proxies: ['Wi-Fi — SOCKS: 127.0.0.1:1080'] }),
  );
  expect(report.startsWith('Статус сети: обнаружены проблемы\n\nDNS-серверы:\n  - \n\nАктивные utun:\n  (пусто)')).toBe(
    true,
  );
  expect(report).toContain(
    'Прокси (HTTP/HTTPS/SOCKS/PAC):\n  - Wi-Fi — SOCKS: 127.0.0.1:1080\n\nПохожие на VPN процессы:',
  );
  expect(report.endsWith('System Extensions:\n  (пусто)')).toBe(true);
});

test('restore report and log details', () => {
  const steps = [
    { id: 'a', label: 'A', ok: true, detail: 'ok' },
    { id: 'b', label: 'B', ok: false, detail: 'boom' },
    { id: 'c', label: 'C', ok: false, detail: 'x' },
  ];
  expect(restoreReport(steps)).toBe('[OK] A\n[ERR] B — boom\n[ERR] C — x');
  expect(restoreDetail(steps)).toBe('2/3 шагов упали: B; C');
  expect(restoreDetail(steps.slice(0, 1))).toBe('все 1 шагов выполнены успешно');
  expect(diagnoseDetail(clean({ dns_servers: [], utun_interfaces: ['u'], healthy: false }))).toBe(
    'DNS: нет; utun: 1; подозрительных маршрутов: 0; здорова: нет',
  );
});

test.each([
  { item: '1234 /usr/local/bin/tun2socks', pid: '1234' },
  { item: '  512 /Applications/WireGuard.app', pid: '512' },
  { item: 'x12 /bin/thing', pid: null },
  { item: '12a b', pid: null },
])('process id of "$item"', ({ item, pid }) => {
  expect(processId(item)).toBe(pid);
});

test('comparison lines', () => {
  expect(
    diffLines(
      {
        has_snapshot: true,
        new_utun: ['utun7', 'utun8'],
        new_suspicious_routes: ['a', 'b'],
        dns_changed: true,
        matches_snapshot: false,
      },
      t,
    ),
  ).toEqual(['• новые utun: utun7, utun8', '• новые подозрительные маршруты: 2', '• DNS изменился']);
});
