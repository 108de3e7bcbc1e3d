import type { StopAllResult, VpnScan, VpnTrace, VpnTraceCategory } from '../../bridge/records';
import type { MessageKey } from '../../i18n';
import { doneWithoutPassword, stepsOutcome } from '../../lib/cancelled-text';
import { fillIn } from '../../lib/fill-in';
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

// What the stop-all receives from a scan, each list in trace order.
export function stopAllArgs(scan: VpnScan) {
  const { traces } = scan;
  return {
    daemonPaths: traces
      .filter((t) => (t.category === 'daemon' || t.category === 'agent') && present(t.path))
      .map((t) => t.path!),
    pids: traces.filter((t) => present(t.pid)).map((t) => t.pid!),
    serviceIds: traces.filter((t) => t.category === 'service' && present(t.path)).map((t) => t.path!),
    daemonProcessName: null,
  };
}

// One block per category, all six, headings in the interface language.
export function vpnReport(traces: readonly VpnTrace[], t: (key: MessageKey) => string): string {
  return CATEGORIES.map(({ category, heading }) => {
    const items = traces.filter((trace) => trace.category === category).map((trace) => traceLine(trace, t));
    return `${t(heading)}:\n${formatList(items, t('empty'))}`;
  }).join('\n\n');
}

// A trace as the list shows it: a connection by its name and state in the
// interface language, and without the tool that found it.
export function traceLabel(trace: VpnTrace, t: (key: MessageKey) => string): string {
  return trace.category === 'service' ? connectionText(trace.label, t) : trace.label;
}

export const traceDetail = (trace: VpnTrace) => (trace.category === 'service' ? '' : trace.detail);

// As the report shows it: the tool's line, its state worded, and its source.
const traceLine = (trace: VpnTrace, t: (key: MessageKey) => string) => {
  const label = trace.category === 'service' ? connectionLine(trace.label, t) : trace.label;
  return `${label}${trace.detail ? ` (${trace.detail})` : ''}`;
};

export function scanDetail(scan: VpnScan, t: (key: MessageKey) => string): string {
  return fillIn(t('logScan'), { traces: scan.traces.length, active: t(scan.any_active ? 'logYes' : 'logNo') });
}

// The in-window log detail of a stop-all: the summary lines in one.
export const stopDetail = (result: StopAllResult, t: (key: MessageKey) => string) => stopSummary(result, t).join('; ');

// Anything that did not stop, or a restore step that failed, makes the
// whole run a failure in the log.
export function stopOutcome(result: StopAllResult): LogOutcome {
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

// The name a connection service goes by: the quoted one in its `scutil --nc
// list` line.
const serviceName = (label: string) => /"([^"]+)"/.exec(label)?.[1] ?? label;

// What a stop-all will stop before it restores, in plain words: the same
// traces as stopAllArgs sends.
export function stopPlanLines(scan: VpnScan, t: (key: MessageKey) => string): string[] {
  const { traces } = scan;
  const names = (picked: VpnTrace[], name: (trace: VpnTrace) => string) => [...new Set(picked.map(name))];
  const processes = names(
    traces.filter((trace) => present(trace.pid)),
    (trace) => trace.label,
  );
  const services = names(
    traces.filter((trace) => trace.category === 'service' && present(trace.path)),
    (trace) => serviceName(trace.label),
  );
  const items = names(
    traces.filter((trace) => (trace.category === 'daemon' || trace.category === 'agent') && present(trace.path)),
    (trace) => trace.label.replace(/\.plist$/, ''),
  );
  const lines: string[] = [];
  const named = (key: MessageKey, list: string[]) => {
    if (list.length > 0) lines.push(fillIn(t(key), { list: list.join(t('listSeparator')) }));
  };
  named('planStopProcesses', processes);
  named('planStopServices', services);
  named('planStopItems', items);
  if (items.length > 0) lines.push(fillIn(t('planStopItemsNote'), { button: t('undoBtn') }));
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
