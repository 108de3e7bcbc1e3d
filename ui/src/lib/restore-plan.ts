// A restore's plan in plain words, for the dialog that asks before it runs.
import type { Plan, PlanEntry, Proxy, RestoreStep, ServiceSettings } from '../bridge/records';
import type { MessageKey } from '../i18n';
import { fillIn } from './fill-in';
import { stepLabel } from './step-text';

type T = (key: MessageKey) => string;

export type PlanText = {
  // The restore point was taken with a VPN at work.
  warning: string | null;
  lines: string[];
  // The one password prompt, when anything runs as administrator, or may.
  password: string | null;
  // What could not be read while the plan was made, so is not in it.
  unread: string | null;
};

// The stop-all's own entries, ahead of its restore's: the dialog words
// them from the scan, above the plan (undo_record is what lets "Undo last
// repair" turn the start-up items back on, which those lines say).
const STOPS = ['service:', 'agent:', 'pid:', 'daemon:'];
const isStop = (id: string) => id === 'undo_record' || STOPS.some((prefix) => id.startsWith(prefix));

const isRoute = (id: string) => id === 'route_a' || id === 'route_b' || id.startsWith('route6:');
const isTunnel = (id: string) => id.startsWith('utun_destroy:');
const isResolver = (id: string) => id.startsWith('resolver:');
const KNOWN = new Set([
  'restore_point_vpn',
  'dns_reset',
  'dns_restore',
  'dns_flush',
  'mdns_restart',
  'route_a',
  'route_b',
  'pf_flush',
  'pf_reload',
  'kill_daemon',
  'proxy_reset',
  'proxy_restore',
]);

const systemTunnel = (entry: PlanEntry) => entry.left_alone_code === 'system_tunnel';
// What the program's own safety check turned down is said apart from what it
// would have been; a daemon name no process has is worded with the daemon.
const refused = (entry: PlanEntry) => entry.left_alone_code === 'refused';
const refusedApart = (entry: PlanEntry) => refused(entry) && entry.id !== 'kill_daemon';
const entryLabel = (entry: PlanEntry, t: T) => stepLabel({ ...entry, ok: true, detail: '' }, t);

export const address = (proxy: Proxy) => {
  const host = proxy.server.includes(':') ? `[${proxy.server}]` : proxy.server;
  return proxy.port > 0 ? `${host}:${proxy.port}` : host;
};

// What a service's DNS goes back to: its servers, or automatic.
export function dnsLine(name: string, sets: ServiceSettings, t: T): string {
  const sep = t('listSeparator');
  const value = sets.dns_servers.length > 0 ? sets.dns_servers.join(sep) : t('planDnsAutoValue');
  const domains = sets.search_domains.join(sep);
  return fillIn(t(domains ? 'planDnsSetDomains' : 'planDnsSet'), { name, value, domains });
}

// What a service's proxies go back to: each one that will be on, or none.
export function proxyLine(name: string, sets: ServiceSettings, t: T): string {
  const on: string[] = [];
  const proxies: [Proxy, MessageKey][] = [
    [sets.web_proxy, 'planProxyWeb'],
    [sets.secure_web_proxy, 'planProxySecure'],
    [sets.socks_proxy, 'planProxySocks'],
  ];
  for (const [proxy, key] of proxies) if (proxy.enabled) on.push(fillIn(t(key), { address: address(proxy) }));
  if (sets.auto_proxy_enabled) on.push(fillIn(t('planProxyAuto'), { url: sets.auto_proxy_url }));
  if (sets.auto_discovery) on.push(t('planProxyDiscovery'));
  const value = on.length > 0 ? on.join(t('listSeparator')) : t('planProxyNone');
  return fillIn(t('planProxySet'), { name, value });
}

// The password line: sure when a job runs as administrator; perhaps when
// the only such work is a stop that the user's own attempt may finish.
function passwordLine({ steps, standard_account }: Plan, t: T): string | null {
  // Not an administrator: macOS asks for an administrator's name as well.
  if (steps.some((e) => e.as_root)) return t(standard_account ? 'planPasswordStandard' : 'planPassword');
  return steps.some((e) => e.as_root_if_needed && !e.left_alone) ? t('planPasswordMaybe') : null;
}

// `daemon` is the program name the restore was asked to end, if any.
export function restorePlanText(whole: Plan, t: T, daemon: string | null = null): PlanText {
  const { steps } = whole;
  const ours = steps.filter((e) => !isStop(e.id));
  const plan = ours.filter((e) => !refusedApart(e));
  const has = (test: (id: string) => boolean) => plan.some((e) => test(e.id));
  const list = (names: string[]) => names.join(t('listSeparator'));
  const lines: string[] = [];
  const named = (key: MessageKey, id: string, entries: readonly PlanEntry[] = plan) => {
    const names = [...new Set(entries.flatMap((e) => (e.id === id && e.target ? [e.target] : [])))];
    if (names.length > 0) lines.push(fillIn(t(key), { list: list(names) }));
  };
  // Back to the restore point: each service with the values it gets, where
  // the plan gives them.
  const restored = (key: MessageKey, id: string, line: typeof dnsLine) => {
    const entries = plan.filter((e) => e.id === id);
    for (const e of entries) if (e.sets) lines.push(line(e.target ?? e.sets.service, e.sets, t));
    const unnamed = entries.filter((e) => !e.sets);
    named(key, id, unnamed);
  };
  const counted = (key: MessageKey, count: number) => {
    if (count > 0) lines.push(fillIn(t(key), { count }));
  };

  restored('planDnsSaved', 'dns_restore', dnsLine);
  named('planDnsAuto', 'dns_reset');
  const rules = plan.filter((e) => isResolver(e.id)).map((e) => e.id.slice('resolver:'.length));
  if (rules.length > 0) lines.push(fillIn(t('planResolverFiles'), { list: list(rules) }));
  if (has((id) => id === 'dns_flush' || id === 'mdns_restart')) lines.push(t('planDnsCache'));
  // Only the routes that are there: the IPv4 pair is in every plan.
  counted('planRoutes', plan.filter((e) => isRoute(e.id) && e.found !== false).length);
  const tunnels = plan.filter((e) => isTunnel(e.id));
  counted('planTunnels', tunnels.filter((e) => !e.left_alone).length);
  counted('planTunnelsSystem', tunnels.filter((e) => e.left_alone && systemTunnel(e)).length);
  counted('planTunnelsSaved', tunnels.filter((e) => e.left_alone && !systemTunnel(e)).length);
  if (has((id) => id === 'pf_flush' || id === 'pf_reload')) lines.push(t('planFirewall'));
  const kill = plan.find((e) => e.id === 'kill_daemon');
  // A name no process has is refused before the prompt: nothing to end.
  if (kill && daemon)
    lines.push(fillIn(t(kill.left_alone ? 'planKillDaemonNone' : 'planKillDaemon'), { name: daemon }));
  else if (kill) lines.push(entryLabel(kill, t));
  restored('planProxySaved', 'proxy_restore', proxyLine);
  named('planProxyOff', 'proxy_reset');
  // A step this window does not know yet keeps the back end's label.
  for (const e of plan)
    if (!KNOWN.has(e.id) && !isRoute(e.id) && !isTunnel(e.id) && !isResolver(e.id)) lines.push(e.label);
  const turnedDown = ours.filter(refusedApart).map((e) => entryLabel(e, t));
  if (turnedDown.length > 0) lines.push(fillIn(t('planRefused'), { list: list(turnedDown) }));

  const unread = whole.unread ?? [];
  return {
    warning: has((id) => id === 'restore_point_vpn') ? t('planVpnWarning') : null,
    lines,
    password: passwordLine(whole, t),
    unread: unread.length > 0 ? fillIn(t('planUnread'), { list: list(unread) }) : null,
  };
}

// The in-window log detail of a plan, with the back end's own reason for
// each entry its safety check turned down, for whoever helps the user.
export function planDetail({ steps }: Plan, t: T): string {
  const counts = fillIn(t('logPlanDetail'), { steps: steps.length, root: steps.filter((e) => e.as_root).length });
  const turnedDown = steps
    .filter(refused)
    .map((e) => (e.left_alone ? `${entryLabel(e, t)} (${e.left_alone})` : entryLabel(e, t)));
  if (turnedDown.length === 0) return counts;
  return `${counts}; ${fillIn(t('logPlanRefused'), { list: turnedDown.join(t('listSeparator')) })}`;
}

// A repair's answer that it ran nothing: the Mac changed since its plan.
export const planChanged = (steps: readonly RestoreStep[]) => steps.some((s) => s.detail_code === 'plan_changed');

// A saved proxy needed a password, which is never saved with it.
export function proxyNeedsPassword(settings: readonly ServiceSettings[]): boolean {
  const proxies = (s: ServiceSettings): Proxy[] => [s.web_proxy, s.secure_web_proxy, s.socks_proxy];
  return settings.some((s) => proxies(s).some((p) => p.authenticated));
}
