import type { InternetCheck, NetworkState, RestoreStep, SnapshotDiff } from '../../bridge/records';
import type { MessageKey } from '../../i18n';
import { restoreCancelled, skippedForPassword } from '../../lib/cancelled-text';
import { failingStep } from '../../lib/internet-text';
import { formatList } from '../../lib/report-text';
import { withOkFirst, type Verdict } from '../../lib/verdict';
import type { LogOutcome } from '../../log/log-entry';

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

function internetReportLine(internet: InternetCheck): string {
  if (internet.online) return 'Интернет: работает';
  const failed = failingStep(internet);
  return failed ? `Интернет: не работает — ${failed.id}: ${failed.detail}` : 'Интернет: не работает';
}

// The network report; headings are fixed Russian texts. The internet check's
// outcome comes second once it has answered.
export function networkReport(state: NetworkState, internet: InternetCheck | null = null): string {
  const anchors = pfReadable(state)
    ? formatList(state.pf_anchors)
    : '  (не прочитаны: для этого нужен пароль администратора; «Восстановить сеть» всё равно их перезагружает)';
  return [
    `Статус сети: ${state.healthy ? 'здорова' : 'обнаружены проблемы'}`,
    ...(internet ? [internetReportLine(internet)] : []),
    `DNS-серверы:\n${formatList(state.dns_servers)}`,
    `Активные utun:\n${formatList(state.utun_interfaces)}`,
    `Подозрительные маршруты:\n${formatList(state.suspicious_routes)}`,
    `pf anchors:\n${anchors}`,
    `Прокси (HTTP/HTTPS/SOCKS/PAC):\n${formatList(state.proxies)}`,
    `Похожие на VPN процессы:\n${formatList(state.vpn_processes)}`,
    `Подключённые VPN:\n${formatList(connectedServices(state))}`,
    `System Extensions:\n${formatList(state.system_extensions)}`,
  ].join('\n\n');
}

// A utun the restore did not destroy, and why: macOS's own, or one the
// restore point also had.
export function leftAlone(step: RestoreStep): 'system' | 'saved' | null {
  if (!step.ok || !step.id.startsWith('utun_destroy:')) return null;
  if (step.detail_code === 'system_tunnel') return 'system';
  return step.detail_code === 'in_restore_point' ? 'saved' : null;
}

// The steps a cancelled password window held back are named once, at the top.
export function restoreReport(steps: readonly RestoreStep[]): string {
  const line = (s: RestoreStep) => {
    if (skippedForPassword(s)) return `[SKIP] ${s.label}`;
    return s.ok ? `[OK] ${s.label}${leftAlone(s) ? ` — ${s.detail}` : ''}` : `[ERR] ${s.label} — ${s.detail}`;
  };
  const lines = steps.map(line);
  if (restoreCancelled(steps)) lines.unshift('Окно пароля администратора отменено: шаги [SKIP] не выполнялись.');
  return lines.join('\n');
}

// The in-window log detail of a check.
export function diagnoseDetail(state: NetworkState): string {
  const dns = state.dns_servers.length ? state.dns_servers.join(', ') : 'нет';
  return `DNS: ${dns}; utun: ${state.utun_interfaces.length}; подозрительных маршрутов: ${state.suspicious_routes.length}; здорова: ${state.healthy ? 'да' : 'нет'}`;
}

export function restoreDetail(steps: readonly RestoreStep[]): string {
  const skipped = steps.filter(skippedForPassword).length;
  const failed = steps.filter((s) => !s.ok && !skippedForPassword(s));
  const failures = `${failed.length}/${steps.length} шагов упали: ${failed.map((s) => s.label).join('; ')}`;
  if (skipped > 0) {
    const head = `окно пароля отменено: не выполнено ${skipped}/${steps.length} шагов, которым нужен пароль`;
    return failed.length > 0 ? `${head}; ${failures}` : head;
  }
  if (failed.length === 0) return `все ${steps.length} шагов выполнены успешно`;
  return failures;
}

export const restoreOutcome = (steps: readonly RestoreStep[]): LogOutcome =>
  restoreCancelled(steps) ? 'cancelled' : 'ok';

// The process ID at the start of a VPN-like process line, if it is digits.
export function processId(item: string): string | null {
  const first = item.trim().split(/\s+/)[0] ?? '';
  return /^[0-9]+$/.test(first) ? first : null;
}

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
