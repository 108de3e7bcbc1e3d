import type { NetworkState, RestoreStep, SnapshotDiff } from '../../bridge/records';
import type { MessageKey } from '../../i18n';
import { formatList } from '../../lib/report-text';
import { withOkFirst, type Verdict } from '../../lib/verdict';

// The verdicts of a network state; only its lists take part.
export function networkVerdicts(state: NetworkState, t: (key: MessageKey) => string): Verdict[] {
  const verdicts: Verdict[] = [];
  if (state.dns_servers.length === 0) verdicts.push({ severity: 'bad', text: t('vNetNoDns') });
  if (state.suspicious_routes.length > 0) verdicts.push({ severity: 'bad', text: t('vNetSuspiciousRoutes') });
  if (state.proxies.length > 0) verdicts.push({ severity: 'warn', text: t('vNetProxyWarn') });
  if (state.pf_anchors.length > 0) verdicts.push({ severity: 'info', text: t('vNetPfInfo') });
  if (state.utun_interfaces.length > 0) verdicts.push({ severity: 'info', text: t('vNetUtunInfo') });
  if (state.vpn_processes.length > 0) verdicts.push({ severity: 'info', text: t('vNetVpnProcInfo') });
  return withOkFirst(verdicts, t('vNetHealthy'));
}

// The network report; headings are fixed Russian texts.
export function networkReport(state: NetworkState): string {
  return [
    `Статус сети: ${state.healthy ? 'здорова' : 'обнаружены проблемы'}`,
    `DNS-серверы:\n${formatList(state.dns_servers)}`,
    `Активные utun:\n${formatList(state.utun_interfaces)}`,
    `Подозрительные маршруты:\n${formatList(state.suspicious_routes)}`,
    `pf anchors:\n${formatList(state.pf_anchors)}`,
    `Прокси (HTTP/HTTPS/SOCKS/PAC):\n${formatList(state.proxies)}`,
    `Похожие на VPN процессы:\n${formatList(state.vpn_processes)}`,
    `System Extensions:\n${formatList(state.system_extensions)}`,
  ].join('\n\n');
}

export function restoreReport(steps: readonly RestoreStep[]): string {
  return steps.map((s) => (s.ok ? `[OK] ${s.label}` : `[ERR] ${s.label} — ${s.detail}`)).join('\n');
}

// The in-window log detail of a check.
export function diagnoseDetail(state: NetworkState): string {
  const dns = state.dns_servers.length ? state.dns_servers.join(', ') : 'нет';
  return `DNS: ${dns}; utun: ${state.utun_interfaces.length}; подозрительных маршрутов: ${state.suspicious_routes.length}; здорова: ${state.healthy ? 'да' : 'нет'}`;
}

export function restoreDetail(steps: readonly RestoreStep[]): string {
  const failed = steps.filter((s) => !s.ok);
  if (failed.length === 0) return `все ${steps.length} шагов выполнены успешно`;
  return `${failed.length}/${steps.length} шагов упали: ${failed.map((s) => s.label).join('; ')}`;
}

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
