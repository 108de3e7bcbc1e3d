import type { PersistenceItem, SecurityReport } from '../../bridge/records';
import type { MessageKey } from '../../i18n';
import { formatLines, formatList } from '../../lib/report-text';
import { withOkFirst, type Verdict } from '../../lib/verdict';

export function gatekeeperOn(status: string): boolean {
  return status.toLowerCase().includes('enabled');
}

// On when the tool says enabled or state 1, and also in its strictest mode:
// "Firewall is blocking all non-essential incoming connections. (State = 2)".
export function firewallOn(status: string): boolean {
  const lower = status.toLowerCase();
  return lower.includes('enabled') || status.includes('1') || /state\s*=\s*2/.test(lower) || lower.includes('blocking');
}

export function unsignedCount(report: SecurityReport): number {
  return report.persistence_items.filter((item) => item.signed === false).length;
}

export function securityVerdicts(report: SecurityReport, t: (key: MessageKey) => string): Verdict[] {
  const verdicts: Verdict[] = [];
  if (!gatekeeperOn(report.gatekeeper_status)) verdicts.push({ severity: 'bad', text: t('vGatekeeperOff') });
  if (!firewallOn(report.firewall_status)) verdicts.push({ severity: 'warn', text: t('vFirewallOff') });
  if (unsignedCount(report) > 0) verdicts.push({ severity: 'info', text: t('vUnsignedInfo') });
  if (report.public_ip) verdicts.push({ severity: 'info', text: t('vLeakInfo') });
  return withOkFirst(verdicts, t('vSecOk'));
}

function persistenceRow(item: PersistenceItem): string {
  const state = item.signed === null ? 'неизвестно' : item.signed ? 'подписан' : 'НЕ подписан';
  const program = item.program ? ` → ${item.program}` : '';
  return `  [${state}] (${item.location}) ${item.path}${program}`;
}

// The security report; headings are fixed Russian texts.
export function securityReport(r: SecurityReport): string {
  const persistence = formatLines(r.persistence_items, persistenceRow);
  return [
    `Gatekeeper: ${r.gatekeeper_status || 'неизвестно'}`,
    `Firewall: ${r.firewall_status || 'неизвестно'}`,
    `Публичный IP: ${r.public_ip ?? 'н/д'}`,
    `DNS-серверы:\n${formatList(r.dns_servers)}`,
    `Автозагрузка (persistence):\n${persistence}`,
    `VPN-профили (scutil --nc):\n${formatList(r.vpn_profiles)}`,
    `VPN network services:\n${formatList(r.vpn_network_services)}`,
    `Слушающие порты:\n${formatList(r.listening_ports)}`,
  ].join('\n\n');
}

export function securityDetail(r: SecurityReport): string {
  return `Gatekeeper: ${r.gatekeeper_status || '?'}; Firewall: ${r.firewall_status || '?'}; автозагрузка без подписи: ${unsignedCount(
    r,
  )}; VPN-профилей: ${r.vpn_profiles.length}`;
}
