import { expect, test } from 'vitest';
import { supportCopy, type MaskedNames } from './support-copy';

const masked = (text: string, names?: MaskedNames) =>
  supportCopy(text, 'NOTE', names).split('\n\n').slice(1).join('\n\n');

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
  // Masks, "no address" and the loopback identify no one.
  ['0.0.0.0/1 127.0.0.1 255.255.255.255', '0.0.0.0/1 127.0.0.1 255.255.255.255'],
  ['netmask 255.255.255.0, mask 255.255.0.0', 'netmask 255.255.255.0, mask 255.255.0.0'],
  // A last number of 0 or 255 does not make a network or a broadcast: a
  // host in a wider net may have it. Masked by its range like any other.
  ['Public IP: 8.8.8.0', 'Public IP: x.x.x.x'],
  ['Public IP: 203.0.113.255', 'Public IP: x.x.x.x'],
  // A network with its prefix length is no host.
  ['route 128.0.0.0/1', 'route 128.0.0.0/1'],
  [
    'inet 192.168.1.20 netmask 0xffffff00 broadcast 192.168.1.255',
    'inet 192.168.x.x netmask 0xffffff00 broadcast 192.168.x.x',
  ],
  ['gw 10.64.1.0, 172.16.0.255', 'gw 10.x.x.x, 172.16.x.x'],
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

// The Mac's names as the settings answer gives them.
test.each<[string, MaskedNames, string, string]>([
  // The login name as the USER column of the Security report's lsof lines.
  [
    'an lsof line',
    { userName: 'alice' },
    'Listening ports:\n  - ControlCe   512 alice    7u  IPv4 0x9a070214806ecb28      0t0  TCP *:7000 (LISTEN)',
    'Listening ports:\n  - ControlCe   512 …    7u  IPv4 0x9a070214806ecb28      0t0  TCP *:7000 (LISTEN)',
  ],
  ['at a line start and end', { userName: 'alice' }, 'alice 512\nowner alice', '… 512\nowner …'],
  ['in any case', { userName: 'alice' }, 'owner Alice, ALICE', 'owner …, …'],
  ['before a full stop', { userName: 'alice' }, 'Signed in as alice.', 'Signed in as ….'],
  ['after a label and in a path', { userName: 'me' }, 'user: me (/Users/me/x)', 'user: … (/Users/…/x)'],
  // Part of a longer word or name: another word, left alone.
  [
    'inside words',
    { userName: 'me' },
    'home menu game me_2 me-mini x.me me.local2',
    'home menu game me_2 me-mini x.me me.local2',
  ],
  ['of one character', { userName: 'a' }, 'owner a; a.b data a-b 0xa', 'owner …; a.b data a-b 0xa'],
  // The name's own characters are taken as they are, not as a pattern.
  ['with a dot', { userName: 'j.doe' }, 'j.doe 12u, jxdoe 13u', '… 12u, jxdoe 13u'],
  // A name that could be part of an address does not cut the address apart.
  [
    'like a MAC address part',
    { userName: 'a4' },
    'ether a4:83:e7:0b:1c:9f, owner a4',
    'ether xx:xx:xx:xx:xx:xx, owner …',
  ],
  ['the computer name', { computerName: 'Anna-Air' }, 'Wi-Fi on Anna-Air', 'Wi-Fi on …'],
  [
    'a computer name with pattern characters',
    { computerName: 'Anna (2)' },
    'seen Anna (2) and Anna 2',
    'seen … and Anna 2',
  ],
  ['both', { userName: 'anna', computerName: 'Anna’s MacBook' }, 'anna on Anna’s MacBook', '… on …'],
  // Names the back end could not read mask nothing.
  ['none', { userName: null, computerName: '' }, 'owner alice on Mac', 'owner alice on Mac'],
])('names given apart: %s', (_, names, text, expected) => {
  expect(masked(text, names)).toBe(expected);
});
