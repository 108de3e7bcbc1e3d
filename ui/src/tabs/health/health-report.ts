import type { HealthReport, ProcessInfo } from '../../bridge/records';
import type { MessageKey } from '../../i18n';
import { formatLines, formatList } from '../../lib/report-text';
import { withOkFirst, type Verdict } from '../../lib/verdict';

// The executable's name from a command line: before the first option, the
// last "/" piece, cut to 60 characters.
export function shortCommandName(command: string): string {
  const option = command.search(/\s+-/);
  const head = (option >= 0 ? command.slice(0, option) : command).trim();
  const pieces = head.split('/').filter((piece) => piece !== '');
  const name = pieces.length > 0 ? pieces[pieces.length - 1] : head;
  const chars = Array.from(name);
  return chars.length > 60 ? `${chars.slice(0, 60).join('')}…` : name;
}

// The first run of digits directly followed by "%" in the disk text.
export function diskPercent(diskFree: string): number | null {
  const match = /(\d+)%/.exec(diskFree);
  return match ? Number.parseInt(match[1], 10) : null;
}

export function healthVerdicts(report: HealthReport, t: (key: MessageKey) => string): Verdict[] {
  const verdicts: Verdict[] = [];
  const top = report.top_cpu[0];
  const cpu = Number.parseFloat(top ? top.cpu : '0');
  if (top && !Number.isNaN(cpu) && cpu >= 80) {
    verdicts.push({ severity: 'warn', text: `${t('vCpuHigh')}: ${shortCommandName(top.command)} (${top.cpu}%)` });
  }
  const disk = diskPercent(report.disk_free);
  if (disk !== null && disk >= 95) verdicts.push({ severity: 'bad', text: t('vDiskCritical') });
  else if (disk !== null && disk >= 85) verdicts.push({ severity: 'warn', text: t('vDiskHigh') });
  return withOkFirst(verdicts, t('vHealthOk'));
}

function processRows(rows: readonly ProcessInfo[]): string {
  return formatLines(rows, (r) => `  pid=${r.pid} cpu=${r.cpu}% mem=${r.mem}% ${r.command}`);
}

// The health report; headings are fixed Russian texts.
export function healthReport(r: HealthReport): string {
  return [
    `Топ по CPU:\n${processRows(r.top_cpu)}`,
    `Топ по памяти:\n${processRows(r.top_mem)}`,
    `Login items:\n${formatList(r.login_items)}`,
    `Launch Agents (пользователь):\n${formatList(r.launch_agents_user)}`,
    `Launch Agents (система):\n${formatList(r.launch_agents_system)}`,
    `Launch Daemons (система):\n${formatList(r.launch_daemons_system)}`,
    `Диск (df -h /):\n${r.disk_free}`,
  ].join('\n\n');
}

export function healthDetail(r: HealthReport): string {
  const top = r.top_cpu[0];
  return `топ-CPU: ${top ? top.command : '—'} (${top ? top.cpu : '0'}%); launch agents: ${
    r.launch_agents_user.length + r.launch_agents_system.length
  }; daemons: ${r.launch_daemons_system.length}`;
}
