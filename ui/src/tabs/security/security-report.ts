import type { PersistenceItem, SecurityReport } from '../../bridge/records';
import { formatLines, formatList } from '../../lib/report-text';
import {
  firewallState,
  gatekeeperState,
  type FirewallState,
  type GatekeeperState,
} from '../../findings/protection-state';
import type { MessageKey } from '../../i18n';
import { withOkFirst, type Verdict } from '../../lib/verdict';

type T = (key: MessageKey) => string;

type Protection = Pick<SecurityReport, 'gatekeeper_enabled' | 'firewall_state'>;

export function gatekeeperOn(report: Protection): boolean {
  return gatekeeperState(report.gatekeeper_enabled) === 'on';
}

// On in its strictest mode too ("blocking all non-essential incoming
// connections", state 2).
export function firewallOn(report: Protection): boolean {
  const state = firewallState(report.firewall_state);
  return state === 'on' || state === 'strict';
}

const GATEKEEPER_WORDS: Record<GatekeeperState, MessageKey> = {
  on: 'stateOn',
  off: 'stateOff',
  unknown: 'unknownStatus',
};

const FIREWALL_WORDS: Record<FirewallState, MessageKey> = {
  on: 'stateOn',
  strict: 'stateStrict',
  off: 'stateOff',
  unknown: 'unknownStatus',
};

// The badges' words for the two tools' states, in the current language.
export function gatekeeperWords(report: Protection, t: T): string {
  return t(GATEKEEPER_WORDS[gatekeeperState(report.gatekeeper_enabled)]);
}

export function firewallWords(report: Protection, t: T): string {
  return t(FIREWALL_WORDS[firewallState(report.firewall_state)]);
}

export function unsignedCount(report: SecurityReport): number {
  return report.persistence_items.filter((item) => item.signed === false).length;
}

export function securityVerdicts(report: SecurityReport, t: T): Verdict[] {
  const verdicts: Verdict[] = [];
  if (!gatekeeperOn(report)) verdicts.push({ severity: 'bad', text: t('vGatekeeperOff') });
  if (!firewallOn(report)) verdicts.push({ severity: 'warn', text: t('vFirewallOff') });
  if (unsignedCount(report) > 0) verdicts.push({ severity: 'info', text: t('vUnsignedInfo') });
  if (report.public_ip) verdicts.push({ severity: 'info', text: t('vLeakInfo') });
  return withOkFirst(verdicts, t('vSecOk'));
}

// The state word as the report writes it.
function persistenceRow(item: PersistenceItem): string {
  const state = item.signed === null ? 'неизвестно' : item.signed ? 'подписан' : 'НЕ подписан';
  const program = item.program ? ` → ${item.program}` : '';
  return `  [${state}] (${item.location}) ${item.path}${program}`;
}

// The security report: Russian headings in every interface language; what
// the tools printed stays word for word.
export function securityReport(r: SecurityReport): string {
  return [
    `Gatekeeper: ${r.gatekeeper_status || 'неизвестно'}`,
    `Firewall: ${r.firewall_status || 'неизвестно'}`,
    `Публичный IP: ${r.public_ip ?? 'н/д'}`,
    `DNS-серверы:\n${formatList(r.dns_servers)}`,
    `Автозагрузка (persistence):\n${formatLines(r.persistence_items, persistenceRow)}`,
    `VPN-профили (scutil --nc):\n${formatList(r.vpn_profiles)}`,
    `VPN network services:\n${formatList(r.vpn_network_services)}`,
    `Слушающие порты:\n${formatList(r.listening_ports)}`,
  ].join('\n\n');
}
