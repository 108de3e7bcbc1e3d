import type { PersistenceItem, SecurityReport } from '../../bridge/records';
import { fillIn } from '../../lib/fill-in';
import { formatLines, formatList } from '../../lib/report-text';
import {
  firewallState,
  gatekeeperState,
  type FirewallState,
  type GatekeeperState,
} from '../../findings/protection-state';
import { parseVpnProfiles } from '../../findings/vpn-profiles';
import type { MessageKey } from '../../i18n';
import { withOkFirst, type Verdict } from '../../lib/verdict';

type T = (key: MessageKey) => string;

export function gatekeeperOn(status: string): boolean {
  return gatekeeperState(status) === 'on';
}

// On in its strictest mode too ("blocking all non-essential incoming
// connections", state 2).
export function firewallOn(status: string): boolean {
  const state = firewallState(status);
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
export function gatekeeperWords(status: string, t: T): string {
  return t(GATEKEEPER_WORDS[gatekeeperState(status)]);
}

export function firewallWords(status: string, t: T): string {
  return t(FIREWALL_WORDS[firewallState(status)]);
}

export function unsignedCount(report: SecurityReport): number {
  return report.persistence_items.filter((item) => item.signed === false).length;
}

export function securityVerdicts(report: SecurityReport, t: T): Verdict[] {
  const verdicts: Verdict[] = [];
  if (!gatekeeperOn(report.gatekeeper_status)) verdicts.push({ severity: 'bad', text: t('vGatekeeperOff') });
  if (!firewallOn(report.firewall_status)) verdicts.push({ severity: 'warn', text: t('vFirewallOff') });
  if (unsignedCount(report) > 0) verdicts.push({ severity: 'info', text: t('vUnsignedInfo') });
  if (report.public_ip) verdicts.push({ severity: 'info', text: t('vLeakInfo') });
  return withOkFirst(verdicts, t('vSecOk'));
}

const nameRows = (names: readonly string[], t: T) => formatList(names, t('empty'));

function persistenceRow(item: PersistenceItem, t: T): string {
  const state = item.signed === null ? t('signedUnknown') : item.signed ? t('signedYes') : t('reportUnsigned');
  const program = item.program ? ` → ${item.program}` : '';
  return `  [${state}] (${item.location}) ${item.path}${program}`;
}

// The security report in the current language; what the tools printed
// stays word for word.
export function securityReport(r: SecurityReport, t: T): string {
  return [
    `${t('gatekeeperLabel')}: ${r.gatekeeper_status || t('unknownStatus')}`,
    `${t('firewallLabel')}: ${r.firewall_status || t('unknownStatus')}`,
    `${t('publicIpLabel')}: ${r.public_ip ?? t('hsNotAvailable')}`,
    `${t('dnsServers')}:\n${nameRows(r.dns_servers, t)}`,
    `${t('persistenceHeader')}:\n${formatLines(r.persistence_items, (item) => persistenceRow(item, t), t('empty'))}`,
    `${t('vpnProfiles')}:\n${nameRows(r.vpn_profiles, t)}`,
    `${t('vpnNetworkServices')}:\n${nameRows(r.vpn_network_services, t)}`,
    `${t('listeningPorts')}:\n${nameRows(r.listening_ports, t)}`,
  ].join('\n\n');
}

// The in-window log's line for a check.
export function securityDetail(r: SecurityReport, t: T): string {
  return fillIn(t('logSecurityDetail'), {
    gatekeeper: gatekeeperWords(r.gatekeeper_status, t),
    firewall: firewallWords(r.firewall_status, t),
    unsigned: unsignedCount(r),
    profiles: parseVpnProfiles(r.vpn_profiles).length,
  });
}
