import { expect, test } from 'vitest';
import { fixtureLines } from './macos-fixture';
import { programLabel, programName } from './program-name';

// The COMMAND column of `ps aux`: the 11th column to the end.
const commands = (n: number) =>
  fixtureLines('ps-aux', n)
    .slice(1)
    .map((line) => line.trim().split(/\s+/).slice(10).join(' '));

test('program names of real ps aux rows', () => {
  expect([...commands(1), ...commands(3)].map(programLabel)).toEqual([
    'launchd',
    'UserEventAgent',
    'syslogd',
    'kextd',
    'fseventsd',
    'tvmobilisvcd (TVMOBiLi)',
    'appleeventsd',
    'idea (IntelliJ IDEA 14)',
    'Terminal',
    'coreaudiod',
    'WindowServer',
    'Google Chrome',
  ]);
});

test.each([
  {
    command: '/Applications/Google Chrome.app/Contents/Frameworks/Helper --type=renderer --x',
    expected: { name: 'Helper', app: 'Google Chrome' },
  },
  {
    command:
      '/Applications/WireGuard.app/Contents/Library/LoginItems/WireGuardLoginItemHelper.app/Contents/MacOS/WireGuardLoginItemHelper',
    expected: { name: 'WireGuardLoginItemHelper', app: 'WireGuard' },
  },
  { command: '/usr/local/bin/wireguard-go utun4', expected: { name: 'wireguard-go', app: null } },
  { command: '/opt/My Tools/run -v', expected: { name: 'run', app: null } },
  {
    command:
      '/Applications/Opera GX.app/Contents/Frameworks/Opera Framework.framework/Versions/133.0.5932.39/Helpers/Opera Helper (Renderer).app/Contents/MacOS/Opera Helper (Renderer) --type=renderer',
    expected: { name: 'Opera Helper (Renderer)', app: 'Opera GX' },
  },
  { command: 'launchd', expected: { name: 'launchd', app: null } },
  { command: '', expected: { name: '', app: null } },
  { command: `/x/${'a'.repeat(70)}`, expected: { name: `${'a'.repeat(60)}…`, app: null } },
])('program name of $command', ({ command, expected }) => {
  expect(programName(command)).toEqual(expected);
});
