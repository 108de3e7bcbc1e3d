import { expect, test } from 'vitest';
import { fixtureLines } from './macos-fixture';
import { parseNetworkService, parseVpnProfiles } from './vpn-profiles';

test.each([
  { name: 'the header alone: a clean Mac', lines: fixtureLines('scutil-nc-list', 2), expected: [] },
  {
    name: 'a built-in L2TP service',
    lines: fixtureLines('scutil-nc-list', 1),
    expected: [
      { name: 'My VPN', kind: 'L2TP', byApp: false, status: 'disconnected', statusText: 'Disconnected', enabled: true },
    ],
  },
  {
    name: "an app's VPN, connected",
    lines: fixtureLines('scutil-nc-list', 4),
    expected: [
      {
        name: 'Tailscale',
        kind: 'io.tailscale.ipn.macsys',
        byApp: true,
        status: 'connected',
        statusText: 'Connected',
        enabled: true,
      },
    ],
  },
  {
    name: 'switched off, an unknown status, a name with spaces',
    lines: ['  (Invalid)          1A2B VPN (com.example.vpn) "Office VPN 2"   [VPN:com.example.vpn]'],
    expected: [
      {
        name: 'Office VPN 2',
        kind: 'com.example.vpn',
        byApp: true,
        status: 'other',
        statusText: 'Invalid',
        enabled: false,
      },
    ],
  },
])('$name', ({ lines, expected }) => {
  expect(parseVpnProfiles(lines)).toEqual(expected);
});

test.each([
  ['SGB VPN', { name: 'SGB VPN', enabled: true }],
  ['*VPN (PPTP)', { name: 'VPN (PPTP)', enabled: false }],
])('network service %s', (line, expected) => {
  expect(parseNetworkService(line)).toEqual(expected);
});
