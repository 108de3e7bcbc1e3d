import { describe, expect, test } from 'vitest';
import type { ProcessRecord, RouteRecord } from '../bridge/records';
import { processLines, proxyLines, routeLines, tunnelRoute } from './network-lines';

const route = (
  destination: string,
  gateway: string,
  iface: string,
  family: 'inet' | 'inet6' = 'inet',
): RouteRecord => ({
  destination,
  gateway,
  interface: iface,
  family,
});

describe('routes', () => {
  test.each([
    {
      name: "a tunnel's half-default routes, IPv4 and IPv6",
      lines: [
        '0/1                utun0              UScg         utun0',
        '128.0/1            10.64.0.1          UGSc            utun4',
        '::/1                                    utun100                                 UScg              utun100       ',
      ],
      routes: [
        route('0/1', 'utun0', 'utun0'),
        route('128.0/1', '10.64.0.1', 'utun4'),
        route('::/1', 'utun100', 'utun100', 'inet6'),
      ],
      expected: [
        { destination: '0/1', via: 'utun0' },
        { destination: '128.0/1', via: 'utun4' },
        { destination: '::/1', via: 'utun100' },
      ],
    },
    // No interface on the line: the tool's line is shown as it is.
    { name: 'no interface', lines: ['0/1  10.8.0.1  UGSc'], routes: [route('0/1', '10.8.0.1', '')], expected: [null] },
    // A line the back end could not read has no record; the next line
    // still gets its own.
    {
      name: 'a line without a record',
      lines: ['', '128.0/1  10.8.0.1  UGSc  ppp0'],
      routes: [route('128.0/1', '10.8.0.1', 'ppp0')],
      expected: [null, { destination: '128.0/1', via: 'ppp0' }],
    },
    // "0/1" is not the first word of "0/10 …": the record is another line's.
    {
      name: 'a record of another line',
      lines: ['0/10 x UGSc utun3'],
      routes: [route('0/1', 'x', 'utun4')],
      expected: [null],
    },
    {
      name: 'more lines than records',
      lines: ['0/1 x UGSc utun4', '0/1 x'],
      routes: [route('0/1', 'x', 'utun4')],
      expected: [{ destination: '0/1', via: 'utun4' }, null],
    },
  ])('$name', ({ lines, routes, expected }) => {
    const paired = routeLines(lines, routes);
    expect(paired.map(({ line }) => line)).toEqual(lines);
    expect(paired.map(tunnelRoute)).toEqual(expected);
  });
});

test('VPN-like processes: each line with its record by pid, unread lines without', () => {
  const tun2socks: ProcessRecord = { pid: '1234', program: 'tun2socks', path: '/usr/local/bin/tun2socks' };
  const fooVpn: ProcessRecord = {
    pid: '512',
    program: 'Foo VPN',
    path: '/Applications/Foo VPN.app/Contents/MacOS/Foo VPN',
  };
  const lines = [
    '1234 /usr/local/bin/tun2socks',
    'x12 /bin/thing',
    '  512 /Applications/Foo VPN.app/Contents/MacOS/Foo VPN',
    '51 /bin/x',
  ];
  expect(processLines(lines, [tun2socks, fooVpn])).toEqual([
    { line: lines[0], record: tun2socks },
    { line: lines[1], record: null },
    { line: lines[2], record: fooVpn },
    // "512" is not pid 51's.
    { line: lines[3], record: null },
  ]);
});

test('proxy lines pair with their records one to one', () => {
  const socks = { service: 'Wi-Fi', kind: 'socks' as const, address: '127.0.0.1:1080' };
  expect(proxyLines(['Wi-Fi — SOCKS: 127.0.0.1:1080', 'extra'], [socks])).toEqual([
    { line: 'Wi-Fi — SOCKS: 127.0.0.1:1080', record: socks },
    { line: 'extra', record: null },
  ]);
});
