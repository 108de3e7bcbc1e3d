import { describe, expect, test } from 'vitest';
import { fixtureLines } from './macos-fixture';
import { parseProxy, parseRoute } from './network-lines';

describe('routes', () => {
  test.each([
    // Recorded: a tunnel's half-default routes, with the Expire column empty.
    { line: '0/1                utun0              UScg         utun0', route: { destination: '0/1', via: 'utun0' } },
    {
      line: '::/1                                    utun100                                 UScg              utun100       ',
      route: { destination: '::/1', via: 'utun100' },
    },
    {
      line: '128.0/1            10.64.0.1          UGSc            utun4',
      route: { destination: '128.0/1', via: 'utun4' },
    },
    // An Expire value after the interface.
    { line: '0/1  10.8.0.1  UGSc  ppp0  1180', route: { destination: '0/1', via: 'ppp0' } },
    // No interface word: the line stays raw.
    { line: '0/1  10.8.0.1  UGSc', route: null },
    { line: '', route: null },
  ])('$line', ({ line, route }) => {
    expect(parseRoute(line)).toEqual(route);
  });

  test('every half-default line of the recorded tables names its tunnel', () => {
    const lines = [...fixtureLines('netstat-rn', 2), ...fixtureLines('netstat-rn', 3)].filter((l) =>
      /^(0|128\.0|::|8000::)\/1\s/.test(l),
    );
    expect(lines.length).toBeGreaterThan(0);
    for (const line of lines) expect(parseRoute(line)?.via).toMatch(/^utun\d+$/);
  });
});

test.each([
  { line: 'Wi-Fi — SOCKS: 127.0.0.1:1080', proxy: { service: 'Wi-Fi', kind: 'socks', address: '127.0.0.1:1080' } },
  { line: 'USB 10/100 LAN — HTTPS: —', proxy: { service: 'USB 10/100 LAN', kind: 'https', address: '—' } },
  { line: 'Wi-Fi — HTTP: proxy.local:3128', proxy: { service: 'Wi-Fi', kind: 'http', address: 'proxy.local:3128' } },
  {
    line: 'Ethernet — PAC: http://wpad/proxy.pac',
    proxy: { service: 'Ethernet', kind: 'pac', address: 'http://wpad/proxy.pac' },
  },
  // A service whose own name holds a dash.
  { line: 'Home — Office — Auto Discovery: On', proxy: { service: 'Home — Office', kind: 'discovery', address: 'On' } },
  { line: 'something else', proxy: null },
])('proxy $line', ({ line, proxy }) => {
  expect(parseProxy(line)).toEqual(proxy);
});
