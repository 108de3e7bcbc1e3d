import type { StopAllResult, VpnScan, VpnTrace, VpnTraceCategory } from '../../bridge/records';
import type { MessageKey } from '../../i18n';
import { doneWithoutPassword, fillIn } from '../../lib/cancelled-text';
import { formatLines } from '../../lib/report-text';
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
    const items = traces.filter((trace) => trace.category === category);
    const lines = formatLines(items, (trace) => `  - ${trace.label}${trace.detail ? ` (${trace.detail})` : ''}`);
    return `${t(heading)}:\n${lines}`;
  }).join('\n\n');
}

export function scanDetail(scan: VpnScan): string {
  return `следов: ${scan.traces.length}; активных процессов: ${scan.any_active ? 'да' : 'нет'}`;
}

export const stopOutcome = (result: StopAllResult): LogOutcome => (result.stop.cancelled ? 'cancelled' : 'ok');

// What a stop-all did without the password, in plain words: the VPN
// connections it disconnected, then what the restore did.
export function stopDoneWithoutPassword(result: StopAllResult, t: (key: MessageKey) => string): string[] {
  const { services_disconnected: done, services_total: total } = result.stop;
  const services = done > 0 ? [fillIn(t('doneServicesDisconnected'), { done, total })] : [];
  return [...services, ...doneWithoutPassword(result.restore, t)];
}
