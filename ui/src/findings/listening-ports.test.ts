import { expect, test } from 'vitest';
import { parseListeningPorts } from './listening-ports';
import { fixtureLines } from './macos-fixture';

const port = (program: string, pid: string, address: string, port: string, reach: string, protocol = 'TCP') => ({
  program,
  pid,
  protocol,
  address,
  port,
  reach,
});

test.each([
  {
    name: 'IPv4 and IPv6 sockets of one listener are one finding',
    lines: fixtureLines('lsof-i-P-n', 1),
    expected: [port('mDNSRespo', '205', '*', '53', 'everyone')],
  },
  {
    name: 'an escaped space in the name; loopback only; trailing junk after the state',
    lines: fixtureLines('lsof-i-P-n', 3),
    expected: [
      port('Code H', '2866', '127.0.0.1', '6333', 'this-mac'),
      port('com.docke', '40002', '*', '6333', 'everyone'),
    ],
  },
  {
    name: 'established connections are not listeners',
    lines: fixtureLines('lsof-i-P-n', 4),
    expected: [
      port('node', '56079', '*', '4211', 'everyone'),
      port('node', '66450', '*', '4302', 'everyone'),
      port('node', '67460', '*', '4301', 'everyone'),
    ],
  },
  {
    name: 'IPv6 loopback in brackets, a named address, the header line',
    lines: [
      'COMMAND     PID USER    FD  TYPE             DEVICE SIZE/OFF NODE NAME',
      'rapportd    512   me    4u  IPv6 0x1      0t0  TCP [::1]:49152 (LISTEN)',
      'cupsd       300 root    5u  IPv4 0x2      0t0  TCP 192.168.1.20:631 (LISTEN)',
    ],
    expected: [
      port('rapportd', '512', '::1', '49152', 'this-mac'),
      port('cupsd', '300', '192.168.1.20', '631', 'address'),
    ],
  },
])('$name', ({ lines, expected }) => {
  expect(parseListeningPorts(lines)).toEqual(expected);
});
