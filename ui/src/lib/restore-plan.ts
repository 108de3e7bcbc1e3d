// A restore's plan in plain words, for the dialog that asks before it runs.
import type { PlanEntry, Proxy, ServiceSettings } from '../bridge/records';
import type { MessageKey } from '../i18n';
import { fillIn } from './fill-in';
import { stepLabel } from './step-text';

type T = (key: MessageKey) => string;

export type PlanText = {
  // The restore point was taken with a VPN at work.
  warning: string | null;
  lines: string[];
  // The one password prompt, when anything runs as administrator.
  password: string | null;
};

const isRoute = (id: string) => id === 'route_a' || id === 'route_b' || id.startsWith('route6:');
const isTunnel = (id: string) => id.startsWith('utun_destroy:');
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

// `daemon` is the program name the restore was asked to end, if any.
export function restorePlanText(plan: readonly PlanEntry[], t: T, daemon: string | null = null): PlanText {
  const has = (test: (id: string) => boolean) => plan.some((e) => test(e.id));
  const targets = (id: string) => [...new Set(plan.flatMap((e) => (e.id === id && e.target ? [e.target] : [])))];
  const list = (names: string[]) => names.join(t('listSeparator'));
  const lines: string[] = [];
  const named = (key: MessageKey, id: string) => {
    const names = targets(id);
    if (names.length > 0) lines.push(fillIn(t(key), { list: list(names) }));
  };
  const counted = (key: MessageKey, count: number) => {
    if (count > 0) lines.push(fillIn(t(key), { count }));
  };

  named('planDnsSaved', 'dns_restore');
  named('planDnsAuto', 'dns_reset');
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
  else if (kill) lines.push(stepLabel({ ...kill, ok: true, detail: '' }, t));
  named('planProxySaved', 'proxy_restore');
  named('planProxyOff', 'proxy_reset');
  // A step this window does not know yet keeps the back end's label.
  for (const e of plan) if (!KNOWN.has(e.id) && !isRoute(e.id) && !isTunnel(e.id)) lines.push(e.label);

  return {
    warning: has((id) => id === 'restore_point_vpn') ? t('planVpnWarning') : null,
    lines,
    password: plan.some((e) => e.as_root) ? t('planPassword') : null,
  };
}

// The in-window log detail of a plan.
export function planDetail(plan: readonly PlanEntry[], t: T): string {
  return fillIn(t('logPlanDetail'), { steps: plan.length, root: plan.filter((e) => e.as_root).length });
}

// A saved proxy needed a password, which is never saved with it.
export function proxyNeedsPassword(settings: readonly ServiceSettings[]): boolean {
  const proxies = (s: ServiceSettings): Proxy[] => [s.web_proxy, s.secure_web_proxy, s.socks_proxy];
  return settings.some((s) => proxies(s).some((p) => p.authenticated));
}
