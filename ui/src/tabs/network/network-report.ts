import type { InternetCheck, NetworkState, RestoreStep, SnapshotDiff } from '../../bridge/records';
import type { Lang, MessageKey } from '../../i18n';
import { restoreCancelled, skippedForPassword, stepsOutcome } from '../../lib/cancelled-text';
import { fillIn } from '../../lib/fill-in';
import { connectionLine } from '../../lib/connection-state';
import { parseProxy, parseRoute, type ProxyKind } from '../../findings/network-lines';
import { failingStep, stepReason } from '../../lib/internet-text';
import { plural } from '../../lib/plural';
import { formatList } from '../../lib/report-text';
import { planChanged } from '../../lib/restore-plan';
import { stepDetail, stepLabel } from '../../lib/step-text';
import { withOkFirst, type Verdict } from '../../lib/verdict';
import type { LogOutcome } from '../../log/log-entry';

type T = (key: MessageKey) => string;

// Restore points saved before these keys existed lack them.
export const pfReadable = (state: NetworkState) => state.pf_readable ?? true;
export const connectedServices = (state: NetworkState) => state.connected_services ?? [];

// The verdicts of a network state; only its lists take part. Half-default
// routes are a full-tunnel VPN's: whether they are a fault depends on the
// internet check, and until it answers they count as one.
export function networkVerdicts(
  state: NetworkState,
  t: (key: MessageKey) => string,
  internet: InternetCheck | null = null,
): Verdict[] {
  const verdicts: Verdict[] = [];
  const routes = state.suspicious_routes.length > 0;
  const vpnWorks = routes && internet?.online === true;
  if (vpnWorks) {
    verdicts.push({ severity: 'ok', text: t('vNetVpnWorks') }, { severity: 'info', text: t('vNetRestoreDisconnects') });
  }
  if (state.dns_servers.length === 0) verdicts.push({ severity: 'bad', text: t('vNetNoDns') });
  if (routes && internet === null) verdicts.push({ severity: 'bad', text: t('vNetSuspiciousRoutes') });
  if (routes && internet?.online === false) {
    verdicts.push({ severity: 'bad', text: t('vNetRoutesNoInternet') });
    // A running client would put its routes straight back.
    if (state.vpn_processes.length > 0 || connectedServices(state).length > 0) {
      verdicts.push({ severity: 'warn', text: t('vNetStopVpnFirst') });
    }
  }
  if (state.proxies.length > 0) verdicts.push({ severity: 'warn', text: t('vNetProxyWarn') });
  if (pfReadable(state) && state.pf_anchors.length > 0) verdicts.push({ severity: 'info', text: t('vNetPfInfo') });
  if (state.utun_interfaces.length > 0) verdicts.push({ severity: 'info', text: t('vNetUtunInfo') });
  if (state.vpn_processes.length > 0) verdicts.push({ severity: 'info', text: t('vNetVpnProcInfo') });
  // Offline with nothing of a VPN's to blame: never "all fine".
  if (internet?.online === false && !verdicts.some((v) => v.severity === 'bad' || v.severity === 'warn')) {
    verdicts.unshift({ severity: 'warn', text: t('vNetOfflineNoLeftovers') });
  }
  // The working VPN is the all-fine line then.
  return vpnWorks ? verdicts : withOkFirst(verdicts, t('vNetHealthy'));
}

function internetReportLine(internet: InternetCheck, t: T): string {
  if (internet.online) return t('reportInternetWorks');
  const failed = failingStep(internet);
  return failed ? `${t('reportInternetNone')} — ${stepReason(failed, t)}` : t('reportInternetNone');
}

// The network report in the interface language. The internet check's
// outcome comes second once it has answered.
export function networkReport(state: NetworkState, t: T, internet: InternetCheck | null = null): string {
  const list = (items: readonly string[]) => formatList(items, t('empty'));
  const anchors = pfReadable(state) ? list(state.pf_anchors) : `  ${t('reportPfUnreadable')}`;
  const status = t(state.healthy ? 'reportHealthy' : 'reportProblems');
  return [
    fillIn(t('reportNetworkStatus'), { status }),
    ...(internet ? [internetReportLine(internet, t)] : []),
    `${t('dnsServers')}:\n${list(state.dns_servers)}`,
    `${t('activeUtun')}:\n${list(state.utun_interfaces)}`,
    `${t('suspiciousRoutes')}:\n${list(state.suspicious_routes)}`,
    `${t('pfAnchors')}:\n${anchors}`,
    `${t('proxiesLabel')}:\n${list(state.proxies)}`,
    `${t('vpnLikeProcesses')}:\n${list(state.vpn_processes)}`,
    `${t('connectedServices')}:\n${list(connectedServices(state).map((line) => connectionLine(line, t)))}`,
    `${t('systemExtensions')}:\n${list(state.system_extensions)}`,
  ].join('\n\n');
}

// A half-default route in words: "VPN route 0/1 through utun4"; a line
// this window cannot read stays as the tool printed it.
export function routeText(line: string, t: T): string {
  const route = parseRoute(line);
  return route ? fillIn(t('netRoute'), { destination: route.destination, utun: route.via }) : line;
}

const PROXY_TEXT: Readonly<Record<ProxyKind, MessageKey>> = {
  http: 'netProxyHttp',
  https: 'netProxyHttps',
  socks: 'netProxySocks',
  pac: 'netProxyPac',
  discovery: 'netProxyDiscovery',
};

// A proxy the check found, by the names macOS gives its kinds.
export function proxyText(line: string, t: T): string {
  const proxy = parseProxy(line);
  return proxy ? fillIn(t(PROXY_TEXT[proxy.kind]), { service: proxy.service, address: proxy.address }) : line;
}

// A utun the restore did not destroy, and why: macOS's own, or one the
// restore point also had.
export function leftAlone(step: RestoreStep): 'system' | 'saved' | null {
  if (!step.ok || !step.id.startsWith('utun_destroy:')) return null;
  if (step.detail_code === 'system_tunnel') return 'system';
  return step.detail_code === 'in_restore_point' ? 'saved' : null;
}

// The steps a cancelled password window held back are named once, at the top.
export function restoreReport(steps: readonly RestoreStep[], t: T): string {
  const line = (s: RestoreStep) => {
    const label = stepLabel(s, t);
    if (skippedForPassword(s)) return `[SKIP] ${label}`;
    return s.ok
      ? `[OK] ${label}${leftAlone(s) ? ` — ${stepDetail(s, t)}` : ''}`
      : `[ERR] ${label} — ${stepDetail(s, t)}`;
  };
  const lines = steps.map(line);
  if (restoreCancelled(steps)) lines.unshift(t('reportPromptCancelled'));
  return lines.join('\n');
}

const yesNo = (yes: boolean, t: T) => t(yes ? 'logYes' : 'logNo');

// The in-window log detail of a check.
export function diagnoseDetail(state: NetworkState, t: T): string {
  return fillIn(t('logDiagnose'), {
    dns: state.dns_servers.length ? state.dns_servers.join(', ') : t('logNone'),
    utun: state.utun_interfaces.length,
    routes: state.suspicious_routes.length,
    healthy: yesNo(state.healthy, t),
  });
}

// The detail of the check that follows a repair.
export const recheckDetail = (state: NetworkState, t: T) =>
  fillIn(t('logHealthy'), { healthy: yesNo(state.healthy, t) });

// The failed steps, by their labels in the interface language.
export const failedLabels = (steps: readonly RestoreStep[], t: T) =>
  steps
    .filter((s) => !s.ok && !skippedForPassword(s))
    .map((s) => stepLabel(s, t))
    .join('; ');

export function restoreDetail(steps: readonly RestoreStep[], t: T, lang: Lang): string {
  if (planChanged(steps)) return t('detailPlanChanged');
  const total = steps.length;
  const skipped = steps.filter(skippedForPassword).length;
  const failed = steps.filter((s) => !s.ok && !skippedForPassword(s)).length;
  const failures = fillIn(t('logStepsFailed'), { failed, total, list: failedLabels(steps, t) });
  if (skipped > 0) {
    const head = fillIn(t('logPromptSkipped'), { skipped, total });
    return failed > 0 ? `${head}; ${failures}` : head;
  }
  if (failed === 0) return plural(t('logAllDone'), total, lang);
  return failures;
}

// A restore that ran nothing because the Mac changed is neither OK nor failed.
export const restoreOutcome = (steps: readonly RestoreStep[]): LogOutcome =>
  planChanged(steps) ? 'not_run' : stepsOutcome(steps);

// The process ID at the start of a VPN-like process line, if it is digits.
export function processId(item: string): string | null {
  const first = item.trim().split(/\s+/)[0] ?? '';
  return /^[0-9]+$/.test(first) ? first : null;
}

// The program of a "PID path" line: the path after the pid, whole. The
// back end ends the pid only while it still runs that program.
export const processProgram = (item: string) => item.trim().replace(/^[0-9]+\s+/, '');

// The lines under the restore-point panel for a comparison.
export function diffLines(diff: SnapshotDiff, t: (key: MessageKey) => string): string[] {
  const lines: string[] = [];
  if (diff.new_utun.length > 0) lines.push(`• ${t('snapshotNewUtun')}: ${diff.new_utun.join(', ')}`);
  if (diff.new_suspicious_routes.length > 0) {
    lines.push(`• ${t('snapshotNewRoutes')}: ${diff.new_suspicious_routes.length}`);
  }
  if (diff.dns_changed) lines.push(`• ${t('snapshotDnsChanged')}`);
  return lines;
}
