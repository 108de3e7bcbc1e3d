// Which VPN app the network check's findings came from, one line per app:
// what it left, or that it runs, counted by the tab's cards. A record the
// back end names no app for is left out: the window never guesses.
import type { NetworkState } from '../bridge/records';
import type { Lang, MessageKey } from '../i18n';
import { plural } from '../lib/plural';
import { vpnStatus } from './vpn-profiles';
import { summaryLine } from './vpn-apps';

type T = (key: MessageKey) => string;

type Kind = 'route' | 'dns' | 'program' | 'extension' | 'connection' | 'resolver';

// In the order of the kinds on the line.
const COUNTED: { kind: Kind; forms: MessageKey }[] = [
  { kind: 'route', forms: 'networkAppRoutes' },
  { kind: 'dns', forms: 'networkAppDnsServers' },
  { kind: 'program', forms: 'networkAppPrograms' },
  { kind: 'extension', forms: 'vpnAppExtensions' },
  { kind: 'connection', forms: 'vpnAppServices' },
  { kind: 'resolver', forms: 'networkAppResolverFiles' },
];

type Claim = { app: string; kind: Kind; running: boolean };

const named = (app: string | null | undefined) => (app ? app : null);

// Every record that names its app, in the order apps are first met.
function claims(state: NetworkState): Claim[] {
  const all = [
    ...state.routes.map((r) => ({ app: named(r.vpn_app), kind: 'route' as const, running: false })),
    ...(state.dns_server_apps ?? []).map((app) => ({ app: named(app), kind: 'dns' as const, running: false })),
    // A listed process is one that runs now.
    ...state.processes.map((p) => ({ app: named(p.vpn_app), kind: 'program' as const, running: true })),
    ...state.extensions.map((e) => ({ app: named(e.vpn_app), kind: 'extension' as const, running: false })),
    ...state.connections.map((c) => ({
      app: named(c.vpn_app),
      kind: 'connection' as const,
      running: vpnStatus(c.status) === 'connected',
    })),
    ...(state.resolver_files ?? []).map((f) => ({ app: named(f.vpn_app), kind: 'resolver' as const, running: false })),
  ];
  return all.filter((claim): claim is Claim => claim.app !== null);
}

// One line per app; null when no record names one.
export function networkApps(state: NetworkState, t: T, lang: Lang): { name: string; summary: string }[] | null {
  const byApp = new Map<string, Claim[]>();
  for (const claim of claims(state)) byApp.set(claim.app, [...(byApp.get(claim.app) ?? []), claim]);
  if (byApp.size === 0) return null;
  return [...byApp].map(([name, own]) => {
    const counted = COUNTED.map(({ kind, forms }) => ({ forms, count: own.filter((c) => c.kind === kind).length }))
      .filter(({ count }) => count > 0)
      .map(({ forms, count }) => plural(t(forms), count, lang));
    return {
      name,
      summary: summaryLine(
        name,
        own.some((c) => c.running),
        counted,
        t,
      ),
    };
  });
}
