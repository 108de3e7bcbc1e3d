// Which VPN app left the traces of a scan, in words: what each left or
// runs, its maker's own way to turn it off, and the apps that get in each
// other's way. A trace no app claims stays with no app: the window never
// guesses whose it is.
import type { VpnApp, VpnConflict, VpnScan, VpnTrace, VpnTraceCategory } from '../bridge/records';
import type { Lang, MessageKey } from '../i18n';
import { fillIn } from '../lib/fill-in';
import { plural } from '../lib/plural';

type T = (key: MessageKey) => string;

// In the order of the tab's trace cards.
const COUNTED: { category: VpnTraceCategory; forms: MessageKey }[] = [
  { category: 'process', forms: 'vpnAppProcesses' },
  { category: 'extension', forms: 'vpnAppExtensions' },
  { category: 'daemon', forms: 'vpnAppDaemons' },
  { category: 'agent', forms: 'vpnAppAgents' },
  { category: 'service', forms: 'vpnAppServices' },
  { category: 'app', forms: 'vpnAppApps' },
];

// The app's traces: only those that name it themselves, whatever indexes
// the list holds.
export const appTraces = (app: VpnApp, traces: readonly VpnTrace[]): VpnTrace[] =>
  app.traces.map((i) => traces[i]).filter((trace) => trace !== undefined && trace.app === app.name);

// The traces no app claims.
export const unclaimedTraces = (traces: readonly VpnTrace[]): VpnTrace[] => traces.filter((trace) => !trace.app);

// "A, B and C", in the interface language.
export function joinNames(names: readonly string[], t: T): string {
  if (names.length < 2) return names.join('');
  return `${names.slice(0, -1).join(t('listSeparator'))}${t('listLastSeparator')}${names[names.length - 1]}`;
}

// "Left by WireGuard: 3 processes, a system extension, …", or "WireGuard is
// running: …" while it runs; counted by the tab's categories.
export function appSummary(app: VpnApp, traces: readonly VpnTrace[], t: T, lang: Lang): string {
  const own = appTraces(app, traces);
  const counts = COUNTED.map(({ category, forms }) => ({
    forms,
    count: own.filter((trace) => trace.category === category).length,
  }))
    .filter(({ count }) => count > 0)
    .map(({ forms, count }) => plural(t(forms), count, lang));
  return summaryLine(app.name, app.running, counts, t);
}

// "Left by NAME: …" or "NAME is running: …" over what was counted; with
// nothing counted, that it runs or the name alone.
export function summaryLine(name: string, running: boolean, counted: readonly string[], t: T): string {
  if (counted.length === 0) return running ? fillIn(t('vpnAppRunningOnly'), { app: name }) : name;
  return fillIn(t(running ? 'vpnAppRunning' : 'vpnAppLeft'), { app: name, list: counted.join(t('listSeparator')) });
}

export type CleanupLine =
  // The maker's menu path, in English as the app words it.
  | { kind: 'menu'; sentence: string; menu: string }
  // A button that opens the app.
  | { kind: 'app'; label: string }
  // Said only: a maker's script is never run from here.
  | { kind: 'uninstaller'; sentence: string }
  // For the user to copy; never run from here.
  | { kind: 'command'; sentence: string; command: string };

// The app's own ways to turn off or clean up, in the maker's order. An app
// or uninstaller that is not on this Mac is left out.
export function cleanupLines(app: VpnApp, t: T): CleanupLine[] {
  const lines: CleanupLine[] = [];
  const name = { app: app.name };
  for (const way of app.own_cleanup) {
    if (way.kind === 'menu' && way.text) {
      lines.push({
        kind: 'menu',
        sentence: fillIn(t('vpnAppMenu'), name),
        menu: fillIn(t('vpnAppQuoted'), { text: way.text }),
      });
    } else if (way.kind === 'app' && way.present) {
      lines.push({ kind: 'app', label: fillIn(t('vpnAppOpen'), name) });
    } else if (way.kind === 'uninstaller' && way.present && way.path) {
      lines.push({ kind: 'uninstaller', sentence: fillIn(t('vpnAppUninstaller'), { ...name, path: way.path }) });
    } else if (way.kind === 'command' && way.command) {
      lines.push({ kind: 'command', sentence: fillIn(t('vpnAppCommand'), name), command: way.command });
    }
  }
  return lines;
}

// One sentence of advice. The filters are told from the VPNs by the scan's
// apps; a name it lacks (a connection no app claims) is a VPN. Should none
// be known as a filter, the first name is: the back end lists them first.
export function conflictText(conflict: VpnConflict, apps: readonly VpnApp[], t: T): string {
  if (conflict.kind === 'two_vpns') return fillIn(t('vpnConflictTwo'), { apps: joinNames(conflict.apps, t) });
  const known = (name: string) => apps.some((app) => app.name === name && app.category === 'filter');
  const isFilter = conflict.apps.some(known) ? known : (name: string) => name === conflict.apps[0];
  const filters = conflict.apps.filter(isFilter);
  const vpns = conflict.apps.filter((name) => !isFilter(name));
  return fillIn(t(filters.length > 1 ? 'vpnConflictFilters' : 'vpnConflictFilter'), {
    filter: joinNames(filters, t),
    vpn: joinNames(vpns, t),
  });
}

// What the card shows; null when the scan names no app and no conflict.
export function vpnApps(scan: VpnScan, t: T, lang: Lang) {
  const apps = scan.apps ?? [];
  const conflicts = scan.conflicts ?? [];
  if (apps.length === 0 && conflicts.length === 0) return null;
  return {
    conflicts: conflicts.map((conflict) => conflictText(conflict, apps, t)),
    apps: apps.map((app) => ({
      name: app.name,
      summary: appSummary(app, scan.traces, t, lang),
      cleanup: cleanupLines(app, t),
    })),
    unclaimed: apps.length > 0 ? unclaimedTraces(scan.traces).length : 0,
  };
}
