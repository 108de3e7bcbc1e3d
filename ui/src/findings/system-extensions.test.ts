import { describe, expect, test } from 'vitest';
import type { ExtensionRecord } from '../bridge/records';
import { extensionState, systemExtensions } from './system-extensions';

const record = (over: Partial<ExtensionRecord>): ExtensionRecord => ({
  team_id: '327YA3JNGT',
  bundle_id: 'com.wireguard.macos.network-extension',
  version: '1.0.16/27',
  name: 'WireGuardNetworkExtension',
  enabled: true,
  active: true,
  state: 'activated enabled',
  category: 'network_extension',
  ...over,
});

describe('systemExtensions', () => {
  test.each([
    {
      // Recorded: santa's endpoint-security extension.
      name: 'an endpoint-security extension',
      records: [
        record({
          team_id: 'EQHXZ8M8AV',
          bundle_id: 'com.google.santa.daemon',
          version: '2024.9/2024.9.674285143',
          name: 'santad',
          category: 'endpoint_security',
        }),
      ],
      expected: [
        {
          name: 'santad',
          bundleId: 'com.google.santa.daemon',
          version: '2024.9/2024.9.674285143',
          team: 'EQHXZ8M8AV',
          state: 'activated enabled',
          kind: 'security',
        },
      ],
    },
    {
      // Recorded: two groups, a team shown as "-".
      name: 'a driver and a network extension without a team',
      records: [
        record({
          team_id: 'G43BCU2T37',
          bundle_id: 'org.pqrs.Karabiner-DriverKit-VirtualHIDDevice',
          version: '1.0.0/1.0.0',
          name: 'org.pqrs.Karabiner-DriverKit-VirtualHIDDevice',
          category: 'driver_extension',
        }),
        record({
          team_id: null,
          bundle_id: 'com.adguard.mac.adguard.network-extension',
          version: '2.5.3/955',
          name: 'AdGuard Network Extension',
        }),
      ],
      expected: [
        {
          name: 'org.pqrs.Karabiner-DriverKit-VirtualHIDDevice',
          bundleId: 'org.pqrs.Karabiner-DriverKit-VirtualHIDDevice',
          version: '1.0.0/1.0.0',
          team: 'G43BCU2T37',
          state: 'activated enabled',
          kind: 'driver',
        },
        {
          name: 'AdGuard Network Extension',
          bundleId: 'com.adguard.mac.adguard.network-extension',
          version: '2.5.3/955',
          team: null,
          state: 'activated enabled',
          kind: 'network',
        },
      ],
    },
    { name: 'a Mac with none', records: [], expected: [] },
    {
      name: 'waiting for approval, no name, before any group',
      records: [
        record({ enabled: false, active: false, state: 'activated waiting for user', name: '  ', category: '' }),
      ],
      expected: [
        {
          name: 'com.wireguard.macos.network-extension',
          bundleId: 'com.wireguard.macos.network-extension',
          version: '1.0.16/27',
          team: '327YA3JNGT',
          state: 'activated waiting for user',
          kind: 'other',
        },
      ],
    },
  ])('$name', ({ records, expected }) => {
    expect(systemExtensions(records)).toEqual(expected);
  });
});

test.each([
  ['activated enabled', 'on'],
  ['activated waiting for user', 'waiting'],
  ['terminated waiting to uninstall on reboot', 'removing'],
  ['activated disabled', 'off'],
  ['validating by category', 'other'],
])('extension state %s → %s', (state, expected) => {
  expect(extensionState(state)).toBe(expected);
});
