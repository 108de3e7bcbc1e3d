import { expect, test } from 'vitest';
import { supportCopy } from './support-copy';

const masked = (text: string, name?: string) => supportCopy(text, 'NOTE', name).split('\n\n').slice(1).join('\n\n');

test('the note comes first', () => {
  expect(supportCopy('a', 'Hidden: addresses.')).toBe('Hidden: addresses.\n\na');
});

test.each([
  // IPv4: private ranges keep their shape, public hosts go.
  ['DNS: 192.168.1.1', 'DNS: 192.168.x.x'],
  ['gw 10.64.0.1 UGSc utun4', 'gw 10.x.x.x UGSc utun4'],
  ['172.20.3.4 and 172.32.3.4', '172.20.x.x and x.x.x.x'],
  ['169.254.12.7, 100.70.1.2', '169.254.x.x, 100.70.x.x'],
  ['Public IP: 203.0.113.77', 'Public IP: x.x.x.x'],
  ['8.8.8.8:53', 'x.x.x.x:53'],
  // One character between two addresses, or a line start, is enough.
  ['10.0.0.1,203.0.113.9\n8.8.4.4', '10.x.x.x,x.x.x.x\nx.x.x.x'],
  // Networks, masks and the loopback identify no one.
  ['0.0.0.0/1 128.0.0.0/1 127.0.0.1 255.255.255.255', '0.0.0.0/1 128.0.0.0/1 127.0.0.1 255.255.255.255'],
  // Not addresses at all.
  ['version 1.2.3.4567, 999.1.1.1', 'version 1.2.3.4567, 999.1.1.1'],
  // IPv6.
  ['inet6 2001:db8:85a3::8a2e:370:7334', 'inet6 x:x::x'],
  ['fe80::1c2b:3dff:fe4e:5f60%en0', 'fe80::x%en0'],
  ['fd12:3456:789a::1', 'fd12::x'],
  ['::/1 8000::/1 ::1', '::/1 8000::/1 ::1'],
  ['[09:05:07] OK', '[09:05:07] OK'],
  // MAC addresses, before IPv6 can take them.
  ['ether a4:83:e7:0b:1c:9f', 'ether xx:xx:xx:xx:xx:xx'],
  // The user's folder name, anywhere in a path.
  ['/Users/anna/Library/LaunchAgents/x.plist', '/Users/…/Library/LaunchAgents/x.plist'],
  ['"/Users/anna"', '"/Users/…"'],
  ['/Users/Shared/x', '/Users/Shared/x'],
  // The computer's name: as the report gives it, and its .local form.
  ['ComputerName: Anna’s MacBook\nseen Anna’s MacBook', 'ComputerName: …\nseen …'],
  ['host annas-mbp.local answered', 'host ….local answered'],
])('%s', (text, expected) => {
  expect(masked(text)).toBe(expected);
});

test('a computer name given apart is masked too', () => {
  expect(masked('Wi-Fi on Anna-Air', 'Anna-Air')).toBe('Wi-Fi on …');
});
