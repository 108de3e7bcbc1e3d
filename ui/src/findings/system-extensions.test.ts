import { describe, expect, test } from 'vitest';
import { fixtureLines } from './macos-fixture';
import { extensionState, parseSystemExtensions } from './system-extensions';

describe('parseSystemExtensions', () => {
  test.each([
    {
      name: 'one endpoint-security extension, real tabs',
      lines: fixtureLines('systemextensionsctl-list', 1),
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
      name: 'two groups; a team shown as "-"',
      lines: fixtureLines('systemextensionsctl-list', 3),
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
    {
      name: 'tabs turned into spaces by a paste',
      lines: fixtureLines('systemextensionsctl-list', 6),
      expected: [
        {
          name: 'org.pqrs.Karabiner-DriverKit-VirtualHIDDevice',
          bundleId: 'org.pqrs.Karabiner-DriverKit-VirtualHIDDevice',
          version: '1.6.0/1.6.0',
          team: 'G43BCU2T37',
          state: 'activated enabled',
          kind: 'driver',
        },
      ],
    },
    { name: 'a Mac with none', lines: ['0 extension(s)'], expected: [] },
    {
      name: 'neither enabled nor active, waiting for approval',
      lines: [
        '1 extension(s)',
        '--- com.apple.system_extension.network_extension',
        'enabled\tactive\tteamID\tbundleID (version)\tname\t[state]',
        '\t\t327YA3JNGT\tcom.wireguard.macos.network-extension (1.0.16/27)\tWireGuardNetworkExtension\t[activated waiting for user]',
      ],
      expected: [
        {
          name: 'WireGuardNetworkExtension',
          bundleId: 'com.wireguard.macos.network-extension',
          version: '1.0.16/27',
          team: '327YA3JNGT',
          state: 'activated waiting for user',
          kind: 'network',
        },
      ],
    },
  ])('$name', ({ lines, expected }) => {
    expect(parseSystemExtensions(lines)).toEqual(expected);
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
