import { describe, expect, test } from 'vitest';
import { cleanSecurity } from '../../bridge/sample-records';
import { translate, type Lang, type MessageKey } from '../../i18n';
import { securityDetail } from '../../log/log-words';
import { firewallOn, firewallWords, gatekeeperWords, securityReport, securityVerdicts } from './security-report';

const t = (key: MessageKey) => translate('ru', key);
const report = cleanSecurity;

describe('firewallOn', () => {
  test.each([
    [1, true],
    // Blocking all incoming is on, in its strictest mode.
    [2, true],
    [0, false],
    [null, false],
  ] as const)('state %s → %s', (state, on) => {
    expect(firewallOn({ firewall_state: state, gatekeeper_enabled: true })).toBe(on);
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
        gatekeeper_enabled: null,
        firewall_status: 'Firewall is disabled. (State = 0)',
        firewall_state: 0,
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
      r: report({
        firewall_status: 'Firewall is blocking all non-essential incoming connections. (State = 2)',
        firewall_state: 2,
      }),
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
  // The statuses as the tools printed them, "?" for none.
  expect(securityDetail(r)).toBe(
    'Gatekeeper: ?; Firewall: Firewall is enabled. (State = 1); автозагрузка без подписи: 1; VPN-профилей: 0',
  );
});

describe('badge words', () => {
  test.each([
    { gatekeeper: true, firewall: 1, expected: ['on', 'on'] },
    { gatekeeper: false, firewall: 0, expected: ['off', 'off'] },
    { gatekeeper: null, firewall: 2, expected: ['unknown', 'on, strict mode'] },
    { gatekeeper: true, firewall: null, expected: ['on', 'unknown'] },
  ] as const)('$gatekeeper / $firewall', ({ gatekeeper, firewall, expected }) => {
    const en = (key: MessageKey) => translate('en', key);
    const r = { gatekeeper_enabled: gatekeeper, firewall_state: firewall };
    expect([gatekeeperWords(r, en), firewallWords(r, en)]).toEqual(expected);
  });
});

// The log counts the lines of the listing as the action log does, its
// header among them; the screen shows the profiles alone.
test('the log counts the VPN listing as it came', () => {
  const r = report({
    vpn_profiles: [
      'Available network connection services in the current set (*=enabled):',
      '* (Connected)      D1B3 VPN (com.wireguard.macos) "WireGuard"   [VPN:com.wireguard.macos]',
    ],
  });
  expect(securityDetail(r)).toContain('VPN-профилей: 2');
});

test.each<Lang>(['en', 'zh'])('in %s: verdicts in the language, report and log line Russian', (lang) => {
  const tr = (key: MessageKey) => translate(lang, key);
  const r = report({
    gatekeeper_status: '',
    gatekeeper_enabled: null,
    persistence_items: [{ path: '/L/a.plist', location: 'system', signed: false, program: null }],
  });
  for (const text of securityVerdicts(r, tr).map((v) => v.text)) expect(text).not.toMatch(/[А-Яа-яЁё]/);
  expect(securityReport(r)).toMatch(/^Gatekeeper: неизвестно\n\nFirewall: /);
  expect(securityReport(r)).toContain('  [НЕ подписан] (system) /L/a.plist');
  expect(securityDetail(r)).toMatch(/; автозагрузка без подписи: 1; /);
});
