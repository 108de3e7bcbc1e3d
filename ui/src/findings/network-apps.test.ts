import { describe, expect, test } from 'vitest';
import type { ConnectionRecord, ExtensionRecord, ResolverFileRecord, RouteRecord } from '../bridge/records';
import { cleanNetwork } from '../bridge/sample-records';
import { translate, type Lang, type MessageKey } from '../i18n';
import { networkApps } from './network-apps';

const tIn = (lang: Lang) => (key: MessageKey) => translate(lang, key);

const route = (vpn_app: string | null = 'Tailscale'): RouteRecord => ({
  destination: '0/1',
  gateway: '100.64.0.1',
  interface: 'utun4',
  family: 'inet',
  vpn_app,
});

// As tailscaled writes its MagicDNS rule: a first-line comment, then the
// server.
const resolver = (name = 'ts.net', vpn_app: string | null = 'Tailscale'): ResolverFileRecord => ({
  name,
  nameservers: ['100.100.100.100'],
  port: null,
  search: [],
  added_by: 'tailscaled',
  leftover: true,
  domain: null,
  symlink: false,
  unreadable: null,
  vpn_app,
});

const extension = (vpn_app: string | null): ExtensionRecord => ({
  team_id: 'W5364U7YZB',
  bundle_id: 'io.tailscale.ipn.macsys.network-extension',
  version: '1.0',
  name: 'Tailscale Network Extension',
  enabled: true,
  active: true,
  state: 'activated enabled',
  category: 'network_extension',
  vpn_app,
});

const connection = (status: string, vpn_app: string | null = 'WireGuard'): ConnectionRecord => ({
  id: 'A1B2',
  name: 'wg0',
  kind: 'VPN (com.wireguard.macos)',
  status,
  vpn_app,
});

describe('networkApps', () => {
  test.each([
    {
      name: 'a DNS rule and a route, in English',
      lang: 'en' as const,
      state: cleanNetwork({
        routes: [route()],
        resolver_files: [resolver()],
        dns_servers: ['100.100.100.100', '192.168.1.1'],
        dns_server_apps: ['Tailscale', null],
      }),
      expected: ['Left by Tailscale: a route, a DNS server, a DNS rule'],
    },
    {
      name: 'Russian plural forms',
      lang: 'ru' as const,
      state: cleanNetwork({
        routes: [route(), route()],
        resolver_files: ['a', 'b', 'c', 'd', 'e'].map((name) => resolver(name)),
      }),
      expected: ['Осталось от Tailscale: 2 маршрута, 5 DNS-правил'],
    },
    {
      // Only a connected service or a listed process makes an app running.
      name: 'running, and left, apps in the order first met',
      lang: 'en' as const,
      state: cleanNetwork({
        processes: [
          { pid: '4242', program: 'wireguard-go', path: '/usr/local/bin/wireguard-go', vpn_app: 'WireGuard' },
        ],
        extensions: [extension('Tailscale')],
        connections: [connection('Connected'), connection('Disconnected', 'Tailscale')],
      }),
      expected: [
        'WireGuard is running: a process, a network connection',
        'Left by Tailscale: a system extension, a network connection',
      ],
    },
    {
      name: 'records that name no app are not grouped',
      lang: 'en' as const,
      state: cleanNetwork({
        routes: [route(null), route()],
        processes: [{ pid: '7', program: 'openvpn', path: '/usr/sbin/openvpn' }],
        extensions: [extension(null)],
        connections: [connection('Connected', null)],
        resolver_files: [resolver('corp.example', null)],
      }),
      expected: ['Left by Tailscale: a route'],
    },
  ])('$name', ({ lang, state, expected }) => {
    expect(networkApps(state, tIn(lang), lang)?.map((app) => app.summary)).toEqual(expected);
  });

  test.each([
    { name: 'a clean Mac', state: cleanNetwork() },
    {
      name: 'findings no app is named for',
      state: cleanNetwork({
        routes: [route(null)],
        extensions: [extension(null)],
        resolver_files: [resolver('x', null)],
      }),
    },
  ])('null for $name', ({ state }) => {
    expect(networkApps(state, tIn('en'), 'en')).toBeNull();
  });
});
