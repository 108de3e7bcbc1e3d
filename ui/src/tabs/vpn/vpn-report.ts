import type { StopAllArgs } from '../../bridge/call-command';
import type {
  InternetCheck,
  PlanEntry,
  StopAllResult,
  VpnScan,
  VpnTrace,
  VpnTraceCategory,
} from '../../bridge/records';
import type { Lang, MessageKey } from '../../i18n';
import { vpnApps } from '../../findings/vpn-apps';
import { doneWithoutPassword, stepsOutcome } from '../../lib/cancelled-text';
import { fillIn } from '../../lib/fill-in';
import { planChanged } from '../../lib/restore-plan';
import { connectionText } from '../../findings/connection-text';
import { connectionLine } from '../../lib/connection-state';
import { formatList } from '../../lib/report-text';
import type { LogOutcome } from '../../log/log-entry';

export const CATEGORIES: { category: VpnTraceCategory; heading: MessageKey }[] = [
  { category: 'process', heading: 'vpnCatProcess' },
  { category: 'extension', heading: 'vpnCatExtension' },
  { category: 'daemon', heading: 'vpnCatDaemon' },
  { category: 'agent', heading: 'vpnCatAgent' },
  { category: 'service', heading: 'vpnCatService' },
  { category: 'app', heading: 'vpnCatApp' },
];

export const EXTENSION_SETTINGS = 'x-apple.systempreferences:com.apple.LoginItems-Settings.extension';

const present = (text: string | null): text is string => text !== null && text !== '';

// The program the tab shows for a pid: the trace's path when it has one,
// else its name. The back end ends the pid only while it still runs that.
export const pidProgram = (trace: VpnTrace) => (present(trace.path) ? trace.path : trace.label);

// What the stop-all and its plan receive from a scan, each list in trace
// order.
export function stopAllArgs(scan: VpnScan): StopAllArgs {
  const { traces } = scan;
  const running = traces.filter((t) => present(t.pid));
  return {
    daemonPaths: traces
      .filter((t) => (t.category === 'daemon' || t.category === 'agent') && present(t.path))
      .map((t) => t.path!),
    pids: running.map((t) => t.pid!),
    pidPrograms: running.map(pidProgram),
    serviceIds: traces.filter((t) => t.category === 'service' && present(t.path)).map((t) => t.path!),
    daemonProcessName: null,
  };
}

// One block per category, all six. Unlike the other reports, the headings
// follow the interface language; "(пусто)" stays Russian.
// With the scan, a last block says which app left what and which get in
// each other's way, when any does.
export function vpnReport(
  traces: readonly VpnTrace[],
  t: (key: MessageKey) => string,
  named?: { scan: VpnScan; lang: Lang },
): string {
  const blocks = CATEGORIES.map(({ category, heading }) => {
    const items = traces.filter((trace) => trace.category === category).map((trace) => traceLine(trace, t));
    return `${t(heading)}:\n${formatList(items)}`;
  });
  const apps = named ? vpnApps(named.scan, t, named.lang) : null;
  if (apps)
    blocks.push(`${t('vpnAppsTitle')}:\n${formatList([...apps.conflicts, ...apps.apps.map((a) => a.summary)])}`);
  return blocks.join('\n\n');
}

// A service's record when it names the service: a nameless one, or none
// from an older back end, leaves the tool's line to speak.
const namedConnection = (trace: VpnTrace) =>
  trace.connection !== undefined && trace.connection.name !== '' ? trace.connection : null;

// A trace as the list shows it: a connection by its name and state in the
// interface language, and without the tool that found it. A service
// without a named record keeps the tool's line, its state worded.
export function traceLabel(trace: VpnTrace, t: (key: MessageKey) => string): string {
  if (trace.category !== 'service') return trace.label;
  const connection = namedConnection(trace);
  return connection ? connectionText(connection, t) : connectionLine(trace.label, t);
}

export const traceDetail = (trace: VpnTrace) => (trace.category === 'service' ? '' : trace.detail);

// As the report shows it: the tool's line, its state worded, and its source.
const traceLine = (trace: VpnTrace, t: (key: MessageKey) => string) => {
  const label = trace.category === 'service' ? connectionLine(trace.label, t) : trace.label;
  return `${label}${trace.detail ? ` (${trace.detail})` : ''}`;
};

// The stop-all ran nothing: the Mac changed since its plan.
export const stopChanged = (result: StopAllResult) => result.stop.plan_changed === true || planChanged(result.restore);

// The in-window log detail of a stop-all: the back end's summary line; a
// stop-all that ran nothing, or one without a summary, in the window's words.
export function stopDetail(result: StopAllResult, t: (key: MessageKey) => string): string {
  if (stopChanged(result)) return t('detailPlanChanged');
  return result.stop.detail || stopSummary(result, t).join('; ');
}

// Anything that did not stop, or a restore step that failed, makes the
// whole run a failure in the log.
export function stopOutcome(result: StopAllResult): LogOutcome {
  if (stopChanged(result)) return 'not_run';
  if (result.stop.cancelled) return 'cancelled';
  return result.stop.failed.length > 0 || stepsOutcome(result.restore) === 'failed' ? 'failed' : 'ok';
}

// What a stop-all did without the password, in plain words: the VPN
// connections it disconnected, then what the restore did.
export function stopDoneWithoutPassword(result: StopAllResult, t: (key: MessageKey) => string): string[] {
  const { services_disconnected: done, services_total: total } = result.stop;
  const services = done > 0 ? [fillIn(t('doneServicesDisconnected'), { done, total })] : [];
  return [...services, ...doneWithoutPassword(result.restore, t)];
}

// The name a connection service goes by; the tool's line, its state
// worded, when its record names none.
const serviceName = (trace: VpnTrace, t: (key: MessageKey) => string) =>
  namedConnection(trace)?.name ?? connectionLine(trace.label, t);

const fileName = (path: string) => path.slice(path.lastIndexOf('/') + 1);

// What a stop-all will stop before it restores, in plain words: the same
// traces as stopAllArgs sends. Its plan's `steps`, once there, tell what
// the back end will leave alone: a pid that has ended or now runs another
// program, a daemon whose file fails the check that makes turning it off as
// administrator safe, and a connection whose id fails its check.
export function stopPlanLines(
  scan: VpnScan,
  t: (key: MessageKey) => string,
  steps: readonly PlanEntry[] = [],
): string[] {
  const { traces } = scan;
  const leftAlone = new Set(steps.filter((e) => e.left_alone).map((e) => e.id));
  const refused = (trace: VpnTrace) =>
    (trace.category === 'daemon' && leftAlone.has(`daemon:${fileName(trace.path!)}`)) ||
    (trace.category === 'service' && leftAlone.has(`service:${trace.path!}`));
  const names = (picked: VpnTrace[], name: (trace: VpnTrace) => string) => [...new Set(picked.map(name))];
  const processes = names(
    traces.filter((trace) => present(trace.pid) && !leftAlone.has(`pid:${trace.pid}`)),
    (trace) => trace.label,
  );
  const connections = traces.filter((trace) => trace.category === 'service' && present(trace.path));
  const services = names(
    connections.filter((trace) => !refused(trace)),
    (trace) => serviceName(trace, t),
  );
  const refusedServices = names(connections.filter(refused), (trace) => serviceName(trace, t));
  const startUp = traces.filter(
    (trace) => (trace.category === 'daemon' || trace.category === 'agent') && present(trace.path),
  );
  const itemName = (trace: VpnTrace) => trace.label.replace(/\.plist$/, '');
  const stopped = startUp.filter((trace) => !refused(trace));
  const items = names(stopped, itemName);
  const refusedItems = names(startUp.filter(refused), itemName);
  const lines: string[] = [];
  const named = (key: MessageKey, list: string[]) => {
    if (list.length > 0) lines.push(fillIn(t(key), { list: list.join(t('listSeparator')) }));
  };
  named('planStopProcesses', processes);
  named('planStopServices', services);
  named('planStopItems', items);
  if (items.length > 0) lines.push(fillIn(t('planStopItemsNote'), { button: t('undoBtn') }));
  named('planStopItemsRefused', refusedItems);
  named('planStopServicesRefused', refusedServices);
  return lines;
}

// A failed stop step by its id, worded in the interface language; an id
// this window does not know keeps the back end's label.
const FAILED: [prefix: string, key: MessageKey][] = [
  ['daemon:', 'failedItem'],
  ['agent:', 'failedItem'],
  ['pid:', 'failedProcess'],
  ['service:', 'failedService'],
];

function failedText(id: string, label: string, t: (key: MessageKey) => string): string {
  const known = FAILED.find(([prefix]) => id.startsWith(prefix));
  return known ? fillIn(t(known[1]), { name: id.slice(known[0].length) }) : label;
}

// What a stop-all did, for the lines under its heading: each kind of thing
// it stopped as done of asked, the restore that followed, what failed.
export function stopSummary(result: StopAllResult, t: (key: MessageKey) => string): string[] {
  const { stop, restore } = result;
  const lines: string[] = [];
  const counted = (key: MessageKey, done: number, total: number) => {
    if (total > 0) lines.push(fillIn(t(key), { done, total }));
  };
  counted('stopSummaryProcesses', stop.processes_stopped, stop.processes_total);
  counted('stopSummaryServices', stop.services_disconnected, stop.services_total);
  counted('stopSummaryItems', stop.agents_stopped + stop.daemons_stopped, stop.agents_total + stop.daemons_total);
  counted('stopSummaryRestore', restore.filter((step) => step.ok).length, restore.length);
  if (stop.failed.length > 0) {
    const failed = stop.failed.map((label, i) => failedText(stop.failed_ids[i] ?? '', label, t));
    lines.push(fillIn(t('stopSummaryFailed'), { list: failed.join(t('listSeparator')) }));
  }
  return lines;
}

// The one step the VPN tab recommends now, and its button: a cancelled
// password window has its own banner; an internet that does not work is
// repaired on the Network tab, which the button opens.
export type VpnNext = { key: MessageKey; button: 'stopAll' | 'internet' | 'networkTab' | null; done?: boolean };

export function vpnNextStep({
  scan,
  internet,
  cancelled,
  stoppedUnchecked,
}: {
  // null while none is known, or while the one known is out of date.
  scan: VpnScan | null;
  internet: InternetCheck | null;
  cancelled: boolean;
  // A stop-all went through and no internet check has answered it yet.
  stoppedUnchecked: boolean;
}): VpnNext | null {
  if (cancelled) return null;
  if (internet && !internet.online) return { key: 'nextGoNetwork', button: 'networkTab' };
  if (stoppedUnchecked) return { key: 'nextCheckInternet', button: 'internet' };
  if (scan === null) return null;
  if (scan.any_active) return { key: 'nextStopAll', button: 'stopAll' };
  return { key: 'nextVpnClean', button: null, done: true };
}
