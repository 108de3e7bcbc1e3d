import { expect, test } from 'vitest';
import { decodeLsofName, listeningPorts } from './listening-ports';

const port = (program: string, pid: string, address: string, port: string, reach: string) => ({
  program,
  pid,
  address,
  port,
  reach,
});

test.each([
  {
    // Recorded: mDNSResponder's IPv4 and IPv6 sockets, one row from the back end.
    name: 'every address',
    records: [{ program: 'mDNSRespo', pid: '205', address: '*', port: '53' }],
    expected: [port('mDNSRespo', '205', '*', '53', 'everyone')],
  },
  {
    // Recorded: VS Code's helper, its space escaped by lsof.
    name: 'an escaped space in the name; loopback only',
    records: [
      { program: 'Code\\x20H', pid: '2866', address: '127.0.0.1', port: '6333' },
      { program: 'com.docke', pid: '40002', address: '*', port: '6333' },
    ],
    expected: [
      port('Code H', '2866', '127.0.0.1', '6333', 'this-mac'),
      port('com.docke', '40002', '*', '6333', 'everyone'),
    ],
  },
  {
    name: 'IPv6 loopback in brackets, a named address, localhost, an IPv6 address',
    records: [
      { program: 'rapportd', pid: '512', address: '[::1]', port: '49152' },
      { program: 'cupsd', pid: '300', address: '192.168.1.20', port: '631' },
      { program: 'node', pid: '77', address: 'localhost', port: '3000' },
      { program: 'sshd', pid: '88', address: '[fe80::1]', port: '22' },
    ],
    expected: [
      port('rapportd', '512', '::1', '49152', 'this-mac'),
      port('cupsd', '300', '192.168.1.20', '631', 'address'),
      port('node', '77', 'localhost', '3000', 'this-mac'),
      port('sshd', '88', 'fe80::1', '22', 'address'),
    ],
  },
  { name: 'nothing listens', records: [], expected: [] },
])('$name', ({ records, expected }) => {
  expect(listeningPorts(records)).toEqual(expected);
});

test.each([
  ['Code\\x20H', 'Code H'],
  ['a\\x20b\\x2fc', 'a b/c'],
  ['\\x41', 'A'],
  // Not an escape: kept as lsof printed it.
  ['a\\xzzb', 'a\\xzzb'],
  ['cut\\x2', 'cut\\x2'],
  ['plain', 'plain'],
])('lsof name %s → %s', (name, decoded) => {
  expect(decodeLsofName(name)).toBe(decoded);
});
