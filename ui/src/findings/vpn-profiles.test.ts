import { expect, test } from 'vitest';
import { parseNetworkService, vpnProfiles } from './vpn-profiles';

const HEADER = 'Available network connection services in the current set (*=enabled):';

test.each([
  { name: 'the header alone: a clean Mac', connections: [], lines: [HEADER], expected: [] },
  {
    // Recorded: a built-in L2TP service.
    name: 'a built-in L2TP service',
    connections: [
      { id: 'E3A8F336-CCEB-4A29-B50A-FBAD41D84A71', name: 'My VPN', kind: 'PPP --> L2TP', status: 'Disconnected' },
    ],
    lines: [
      HEADER,
      '* (Disconnected)   E3A8F336-CCEB-4A29-B50A-FBAD41D84A71 PPP --> L2TP       "My VPN"                         [PPP:L2TP]',
    ],
    expected: [
      { name: 'My VPN', kind: 'L2TP', byApp: false, status: 'disconnected', statusText: 'Disconnected', enabled: true },
    ],
  },
  {
    // Recorded: an app's VPN, its id redacted in brackets.
    name: "an app's VPN, connected",
    connections: [{ id: '[uuid here]', name: 'Tailscale', kind: 'VPN (io.tailscale.ipn.macsys)', status: 'Connected' }],
    lines: [
      HEADER,
      '* (Connected)      [uuid here] VPN (io.tailscale.ipn.macsys) "Tailscale"                      [VPN:io.tailscale.ipn.macsys]',
    ],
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
    connections: [{ id: '1A2B', name: 'Office VPN 2', kind: 'VPN (com.example.vpn)', status: 'Invalid' }],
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
  {
    // Without its line the mark is unknown: no "off" is claimed.
    name: 'a built-in IPSec service, no line, and a service without a name',
    connections: [
      { id: '9C1D', name: 'Office', kind: 'IPSec', status: 'Connecting' },
      { id: 'x', name: '', kind: '', status: 'Connected' },
    ],
    lines: [],
    expected: [
      { name: 'Office', kind: 'IPSec', byApp: false, status: 'connecting', statusText: 'Connecting', enabled: true },
    ],
  },
])('$name', ({ connections, lines, expected }) => {
  expect(vpnProfiles(connections, lines)).toEqual(expected);
});

test.each([
  ['SGB VPN', { name: 'SGB VPN', enabled: true }],
  ['*VPN (PPTP)', { name: 'VPN (PPTP)', enabled: false }],
])('network service %s', (line, expected) => {
  expect(parseNetworkService(line)).toEqual(expected);
});
