import { describe, expect, test } from 'vitest';
import type { SecurityReport } from '../../bridge/records';
import { translate, type MessageKey } from '../../i18n';
import { firewallOn, securityDetail, securityReport, securityVerdicts } from './security-report';

const t = (key: MessageKey) => translate('ru', key);
const report = (over: Partial<SecurityReport> = {}): SecurityReport => ({
  persistence_items: [],
  gatekeeper_status: 'assessments enabled',
  firewall_status: 'Firewall is enabled. (State = 1)',
  dns_servers: [],
  public_ip: null,
  listening_ports: [],
  vpn_profiles: [],
  vpn_network_services: [],
  ...over,
});

describe('firewallOn', () => {
  test.each([
    ['Firewall is enabled. (State = 1)', true],
    ['Firewall is enabled. (State = 2)', true],
    ['Firewall is blocking all non-essential incoming connections. (State = 2)', true],
    ['Firewall is disabled. (State = 0)', false],
    ['', false],
    ['state 1', true],
  ])('%s → %s', (status, on) => {
    expect(firewallOn(status)).toBe(on);
  });
});

describe('securityVerdicts', () => {
  test.each([
    { name: 'all on', r: report(), expected: [['ok', 'vSecOk']] },
    {
      name: 'public ip only adds info',
      r: report({ public_ip: '203.0.113.5' }),
      expected: [
        ['ok', 'vSecOk'],
        ['info', 'vLeakInfo'],
      ],
    },
    {
      name: 'everything off',
      r: report({
        gatekeeper_status: '',
        firewall_status: 'Firewall is disabled. (State = 0)',
        persistence_items: [
          { path: '/p', location: 'system', signed: false, program: '/x' },
          { path: '/q', location: 'user', signed: null, program: null },
        ],
      }),
      expected: [
        ['bad', 'vGatekeeperOff'],
        ['warn', 'vFirewallOff'],
        ['info', 'vUnsignedInfo'],
      ],
    },
    {
      name: 'strictest firewall mode',
      r: report({ firewall_status: 'Firewall is blocking all non-essential incoming connections. (State = 2)' }),
      expected: [['ok', 'vSecOk']],
    },
  ])('$name', ({ r, expected }) => {
    expect(securityVerdicts(r, t)).toEqual(
      expected.map(([severity, key]) => ({ severity, text: t(key as MessageKey) })),
    );
  });
});

test('security report and log detail', () => {
  const r = report({
    gatekeeper_status: '',
    public_ip: null,
    persistence_items: [
      { path: '/L/a.plist', location: 'system', signed: false, program: '/bin/a' },
      { path: '/L/b.plist', location: 'user', signed: null, program: null },
      { path: '/L/c.plist', location: 'user', signed: true, program: '' },
    ],
  });
  const text = securityReport(r);
  expect(
    text.startsWith(
      'Gatekeeper: неизвестно\n\nFirewall: Firewall is enabled. (State = 1)\n\nПубличный IP: н/д\n\nDNS-серверы:\n  (пусто)',
    ),
  ).toBe(true);
  expect(text).toContain(
    'Автозагрузка (persistence):\n  [НЕ подписан] (system) /L/a.plist → /bin/a\n  [неизвестно] (user) /L/b.plist\n  [подписан] (user) /L/c.plist\n',
  );
  expect(securityDetail(r)).toBe(
    'Gatekeeper: ?; Firewall: Firewall is enabled. (State = 1); автозагрузка без подписи: 1; VPN-профилей: 0',
  );
});
