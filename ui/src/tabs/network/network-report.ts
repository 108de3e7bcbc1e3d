import type {
  InternetCheck,
  NetworkState,
  ProxyRecord,
  RestoreStep,
  RouteRecord,
  SnapshotDiff,
} from '../../bridge/records';
import { inRussian, type MessageKey } from '../../i18n';
import { restoreCancelled, skippedForPassword, stepsOutcome } from '../../lib/cancelled-text';
import { fillIn } from '../../lib/fill-in';
import { connectionLine } from '../../lib/connection-state';
import { tunnelRoute } from '../../findings/network-lines';
import { networkApps } from '../../findings/network-apps';
import { leftoverResolverFiles, resolverFileParts } from '../../findings/resolver-files';
import type { LineRecord } from '../../findings/record-lines';
import { vpnStatus } from '../../findings/vpn-profiles';
import { failingStep, internetAdvice, internetProblem, stepReason } from '../../lib/internet-text';
import { formatList } from '../../lib/report-text';
import { planChanged } from '../../lib/restore-plan';
import { stepDetail, stepLabel } from '../../lib/step-text';
import { overallSeverity, withOkFirst, type Verdict } from '../../lib/verdict';
import type { LogOutcome } from '../../log/log-entry';
import { stepsDetail } from '../../log/log-words';

type T = (key: MessageKey) => string;

// Restore points saved before these keys existed lack them.
export const pfReadable = (state: NetworkState) => state.pf_readable ?? true;
export const connectedServices = (state: NetworkState) => state.connected_services ?? [];

// The names of the VPN services `scutil --nc list` shows as connected: the
// only evidence on this Mac that a VPN is on. An installed system extension
// is not.
export function connectedNames(state: NetworkState): string[] {
  return state.connections
    .filter((connection) => connection.name !== '' && vpnStatus(connection.status) === 'connected')
    .map((connection) => connection.name);
}

export type NetworkStatus = 'healthy' | 'vpn' | 'problems';

// The verdicts of a network state, and the status the report gives for
// them: the box and the report judge by this one function. Only the lists
// take part. Half-default routes are a full-tunnel VPN's: while a VPN
// service is connected they are its own, not leftovers; with none connected
// they count as leftovers until the user's internet check shows the tunnel
// works. Without that check nothing here claims the internet works or not.
function judge(
  state: NetworkState,
  t: (key: MessageKey) => string,
  internet: InternetCheck | null,
): { verdicts: Verdict[]; status: NetworkStatus } {
  const verdicts: Verdict[] = [];
  const routes = state.suspicious_routes.length > 0;
  const connected = connectedNames(state);
  const vpnWorks = routes && internet?.online === true;
  const vpnConnected = routes && internet === null && connected.length > 0;
  const connectedLine = () => ({
    severity: 'ok' as const,
    text: fillIn(t('vNetVpnConnected'), { name: connected.join(t('listSeparator')) }),
  });
  if (vpnWorks) {
    verdicts.push({ severity: 'ok', text: t('vNetVpnWorks') }, { severity: 'info', text: t('vNetRestoreDisconnects') });
  } else if (vpnConnected) {
    verdicts.push(connectedLine(), { severity: 'info', text: t('vNetRestoreDisconnects') });
  }
  if (state.dns_servers.length === 0) verdicts.push({ severity: 'bad', text: t('vNetNoDns') });
  if (routes && internet === null && !vpnConnected) {
    verdicts.push({ severity: 'bad', text: t('vNetSuspiciousRoutes') });
  }
  if (routes && internet?.online === false) {
    verdicts.push({ severity: 'bad', text: t('vNetRoutesNoInternet') });
  }
  if (state.proxies.length > 0) verdicts.push({ severity: 'warn', text: t('vNetProxyWarn') });
  if (pfReadable(state) && state.pf_anchors.length > 0) verdicts.push({ severity: 'info', text: t('vNetPfInfo') });
  if (state.utun_interfaces.length > 0) verdicts.push({ severity: 'info', text: t('vNetUtunInfo') });
  if (state.vpn_processes.length > 0) verdicts.push({ severity: 'info', text: t('vNetVpnProcInfo') });
  // The restore sets these aside: a problem it repairs.
  const leftRules = leftoverResolverFiles(state.resolver_files).map((file) => file.name);
  // configd keeps these until the VPN app or a restart clears them.
  for (const dead of state.dead_tunnel_resolvers ?? []) {
    const domains =
      dead.domains.length > 0 ? dead.domains.join(t('listSeparator')) : dead.nameservers.join(t('listSeparator'));
    verdicts.push({ severity: 'info', text: fillIn(t('vNetDeadTunnelDns'), { domains, interface: dead.interface }) });
  }
  if (leftRules.length > 0) {
    verdicts.push({
      severity: 'warn',
      text: fillIn(t('vNetResolverLeftover'), { list: leftRules.join(t('listSeparator')) }),
    });
  }
  // Offline with nothing of a VPN's to blame: never "all fine".
  if (internet?.online === false && !verdicts.some((v) => v.severity === 'bad' || v.severity === 'warn')) {
    verdicts.unshift({ severity: 'warn', text: t('vNetOfflineNoLeftovers') });
  }
  if (overallSeverity(verdicts) !== 'ok') return { verdicts, status: 'problems' };
  // The VPN in use is the all-fine line then; one connected without routes
  // of its own is said as well.
  if (vpnWorks || vpnConnected) return { verdicts, status: 'vpn' };
  if (connected.length > 0) return { verdicts: [connectedLine(), ...verdicts], status: 'vpn' };
  return { verdicts: withOkFirst(verdicts, t('vNetHealthy')), status: 'healthy' };
}

// The one step the Network tab recommends now, and the button that does it
// ("signIn" opens the Wi-Fi's login page; "restore" and "internet" are the
// tab's own buttons, shown in the recommendation instead of the row). The
// internet check, when the user ran one, speaks first; then a repair that
// waits for its check; then the network state.
export type NextButton = 'signIn' | 'restore' | 'internet' | null;
export type NetworkNext = { key: MessageKey; button: NextButton; done?: boolean };

export function networkNextStep({
  state,
  internet,
  afterRepair,
  repairUnchecked,
}: {
  // null while none is known, or while the one known is out of date.
  state: NetworkState | null;
  internet: InternetCheck | null;
  // The internet check answered a repair.
  afterRepair: boolean;
  // A repair ran and no internet check has answered it yet.
  repairUnchecked: boolean;
}): NetworkNext | null {
  const problem = internet ? internetProblem(internet) : null;
  if (problem === 'loginPage') return { key: internetAdvice(problem, afterRepair), button: 'signIn' };
  if (problem !== null) {
    const key = internetAdvice(problem, afterRepair);
    const repairs = key === 'internetAdviceDns' || key === 'internetAdviceRestore';
    return { key, button: repairs ? 'restore' : null };
  }
  if (repairUnchecked) return { key: 'nextCheckInternet', button: 'internet' };
  if (state === null) return null;
  const status = networkStatus(state, internet);
  if (status === 'problems') return { key: 'nextRestore', button: 'restore' };
  if (status === 'vpn') return { key: 'nextVpnConnected', button: null, done: true };
  if (internet?.online) return { key: 'nextAllFine', button: null, done: true };
  return { key: 'nextCheckInternet', button: 'internet' };
}

export function networkVerdicts(
  state: NetworkState,
  t: (key: MessageKey) => string,
  internet: InternetCheck | null = null,
): Verdict[] {
  return judge(state, t, internet).verdicts;
}

export const networkStatus = (state: NetworkState, internet: InternetCheck | null = null): NetworkStatus =>
  judge(state, inRussian, internet).status;

// The report's fixed status line follows the back end's health rule; only
// a VPN connected by macOS's own word, with nothing else wrong in the box,
// is said as such rather than as problems.
function statusLine(state: NetworkState, internet: InternetCheck | null): string {
  if (state.healthy) return 'Статус сети: здорова';
  const vpn = networkStatus(state, internet) === 'vpn' && connectedNames(state).length > 0;
  return vpn ? 'Статус сети: подключена через VPN' : 'Статус сети: обнаружены проблемы';
}

// The report's line for the internet check, when the user ran one.
function internetReportLine(internet: InternetCheck): string {
  if (internet.online) return 'Интернет: работает';
  const failed = failingStep(internet);
  return failed ? `Интернет: не работает — ${stepReason(failed, inRussian)}` : 'Интернет: не работает';
}

// The network report: Russian headings in every interface language, the
// tools' lines as they came, and the status the verdict box shows. The
// internet check's outcome comes second when the user has run one.
export function networkReport(state: NetworkState, internet: InternetCheck | null = null): string {
  const list = formatList;
  const resolverFiles = (state.resolver_files ?? []).map((file) => {
    const { rule, who } = resolverFileParts(file, inRussian);
    return `${file.name}: ${rule === file.name ? '' : `${rule}; `}${who}`;
  });
  const apps = networkApps(state, inRussian, 'ru');
  const anchors = pfReadable(state)
    ? list(state.pf_anchors)
    : '  (не прочитаны: для этого нужен пароль администратора; «Восстановить сеть» всё равно их перезагружает)';
  return [
    statusLine(state, internet),
    ...(internet ? [internetReportLine(internet)] : []),
    `DNS-серверы:\n${list(state.dns_servers)}`,
    `Активные utun:\n${list(state.utun_interfaces)}`,
    `Подозрительные маршруты:\n${list(state.suspicious_routes)}`,
    `pf anchors:\n${anchors}`,
    `Прокси (HTTP/HTTPS/SOCKS/PAC):\n${list(state.proxies)}`,
    `Похожие на VPN процессы:\n${list(state.vpn_processes)}`,
    `Подключённые VPN:\n${list(connectedServices(state).map((line) => connectionLine(line, inRussian)))}`,
    `System Extensions:\n${list(state.system_extensions)}`,
    // Only when there are any: the per-domain rules of /etc/resolver.
    ...(resolverFiles.length > 0 ? [`DNS-правила доменов (/etc/resolver):\n${list(resolverFiles)}`] : []),
    // Only when a finding names its app.
    ...(apps ? [`Приложения VPN:\n${list(apps.map((app) => app.summary))}`] : []),
  ].join('\n\n');
}

// A half-default route in words: "VPN route 0/1 through utun4"; a line
// this window cannot read stays as the tool printed it.
export function routeText(route: LineRecord<RouteRecord>, t: T): string {
  const tunnel = tunnelRoute(route);
  return tunnel ? fillIn(t('netRoute'), { destination: tunnel.destination, utun: tunnel.via }) : route.line;
}

const PROXY_TEXT: Readonly<Record<ProxyRecord['kind'], MessageKey>> = {
  http: 'netProxyHttp',
  https: 'netProxyHttps',
  socks: 'netProxySocks',
  pac: 'netProxyPac',
  discovery: 'netProxyDiscovery',
};

// A proxy the check found, by the names macOS gives its kinds.
export function proxyText({ line, record }: LineRecord<ProxyRecord>, t: T): string {
  return record ? fillIn(t(PROXY_TEXT[record.kind]), { service: record.service, address: record.address }) : line;
}

// A utun the restore did not destroy, and why: macOS's own, or one the
// restore point also had.
export function leftAlone(step: RestoreStep): 'system' | 'saved' | null {
  if (!step.ok || !step.id.startsWith('utun_destroy:')) return null;
  if (step.detail_code === 'system_tunnel') return 'system';
  return step.detail_code === 'in_restore_point' ? 'saved' : null;
}

// A step that went well but is worth a word: a tunnel left alone, or
// something that was already gone.
export const noteworthy = (step: RestoreStep) =>
  leftAlone(step) !== null || (step.ok && step.detail_code === 'already_gone');

// The restore report, in Russian like the other reports; the steps a
// cancelled password window held back are named once, at the top.
export function restoreReport(steps: readonly RestoreStep[]): string {
  const line = (s: RestoreStep) => {
    const label = stepLabel(s, inRussian);
    if (skippedForPassword(s)) return `[SKIP] ${label}`;
    return s.ok
      ? `[OK] ${label}${noteworthy(s) ? ` — ${stepDetail(s, inRussian)}` : ''}`
      : `[ERR] ${label} — ${stepDetail(s, inRussian)}`;
  };
  const lines = steps.map(line);
  if (restoreCancelled(steps)) lines.unshift('Окно пароля администратора отменено: шаги [SKIP] не выполнялись.');
  return lines.join('\n');
}

// The in-window log detail of a restore: the fixed Russian summary, and in
// the interface language what the window adds (a cancelled password window,
// a plan the Mac outran).
export function restoreDetail(steps: readonly RestoreStep[], t: T): string {
  if (planChanged(steps)) return t('detailPlanChanged');
  const total = steps.length;
  const skipped = steps.filter(skippedForPassword).length;
  const failed = steps.filter((s) => !s.ok && !skippedForPassword(s));
  const failures = stepsDetail(steps, failed);
  if (skipped > 0) {
    const head = fillIn(t('logPromptSkipped'), { skipped, total });
    return failed.length > 0 ? `${head}; ${failures}` : head;
  }
  return failures;
}

// A restore that ran nothing because the Mac changed is neither OK nor failed.
export const restoreOutcome = (steps: readonly RestoreStep[]): LogOutcome =>
  planChanged(steps) ? 'not_run' : stepsOutcome(steps);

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
