// The in-window log speaks Russian in every interface language: the tab
// names, every action, and the details it has always carried are these
// fixed texts. A detail the window adds beyond them (a cancelled password
// window, a plan, an undo) is worded in the interface language by its
// caller.
import type { NetworkState, RestoreStep, SecurityReport, HealthReport, VpnScan } from '../bridge/records';
import { plural } from '../lib/plural';

export const TAB = {
  network: 'Сеть',
  health: 'Здоровье Mac',
  security: 'Безопасность',
  vpn: 'VPN',
} as const;

export const ACTION = {
  checkNetwork: 'Проверить сеть',
  restoreNetwork: 'Восстановить сеть',
  recheck: 'Повторная проверка после восстановления',
  saveSnapshot: 'Снять точку восстановления',
  compare: 'Сравнить с точкой восстановления',
  checkHealth: 'Проверить нагрузку Mac',
  checkSecurity: 'Проверить безопасность',
  scanVpn: 'Найти все VPN',
  stopAll: 'Остановить все VPN + восстановить сеть',
  saveReport: 'Сохранить в отчёт',
  checkInternet: 'Проверить интернет',
  plan: 'План восстановления',
  planPoint: 'План возврата к точке восстановления',
  restorePoint: 'Вернуть сеть к точке восстановления',
  undoRecheck: 'Повторная проверка после отмены исправления',
  undoWhat: 'Что можно отменить',
  undo: 'Отменить последнее исправление',
  stopPlan: 'План восстановления сети после остановки VPN',
} as const;

const yesNo = (yes: boolean) => (yes ? 'да' : 'нет');

// "Восстановить сеть (демон: tun2socks)".
export function restoreAction(daemonName: string | null | undefined, toRestorePoint = false): string {
  const base = toRestorePoint ? ACTION.restorePoint : ACTION.restoreNetwork;
  return daemonName ? `${base} (демон: ${daemonName})` : base;
}

// "Фикс: kill_pid (4242)"; a rejected fix is logged by its id alone.
export function fixAction(fixId: string, arg?: string | null): string {
  return arg ? `Фикс: ${fixId} (${arg})` : `Фикс: ${fixId}`;
}

export function diagnoseDetail(state: NetworkState): string {
  const dns = state.dns_servers.length ? state.dns_servers.join(', ') : 'нет';
  return `DNS: ${dns}; utun: ${state.utun_interfaces.length}; подозрительных маршрутов: ${state.suspicious_routes.length}; здорова: ${yesNo(state.healthy)}`;
}

// The check that follows a repair.
export const recheckDetail = (state: NetworkState) => `здорова: ${yesNo(state.healthy)}`;

const ALL_DONE =
  'one {все # шаг выполнены успешно} few {все # шага выполнены успешно} many {все # шагов выполнены успешно} other {все # шага выполнены успешно}';

// Every step ran well, or "2/9 шагов упали: …" with the failed steps'
// labels as the back end gave them.
export function stepsDetail(steps: readonly RestoreStep[], failed: readonly RestoreStep[]): string {
  if (failed.length === 0) return plural(ALL_DONE, steps.length, 'ru');
  return `${failed.length}/${steps.length} шагов упали: ${failed.map((s) => s.label).join('; ')}`;
}

export const SNAPSHOT_TAKEN = 'снята';

export const diffDetail = (matches: boolean) => (matches ? 'совпадает' : 'есть отличия');

// The busiest program's whole command line, as the table has it.
export function healthDetail(r: HealthReport): string {
  const top = r.top_cpu[0];
  const agents = r.launch_agents_user.length + r.launch_agents_system.length;
  return `топ-CPU: ${top ? top.command : '—'} (${top ? top.cpu : '0'}%); launch agents: ${agents}; daemons: ${r.launch_daemons_system.length}`;
}

export function securityDetail(r: SecurityReport): string {
  const unsigned = r.persistence_items.filter((item) => item.signed === false).length;
  return `Gatekeeper: ${r.gatekeeper_status || '?'}; Firewall: ${r.firewall_status || '?'}; автозагрузка без подписи: ${unsigned}; VPN-профилей: ${r.vpn_profiles.length}`;
}

export const scanDetail = (scan: VpnScan) =>
  `следов: ${scan.traces.length}; активных процессов: ${yesNo(scan.any_active)}`;
