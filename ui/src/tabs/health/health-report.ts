import type { HealthReport, ProcessInfo } from '../../bridge/records';
import { fillIn } from '../../lib/fill-in';
import { formatLines, formatList } from '../../lib/report-text';
import { programLabel } from '../../findings/program-name';
import type { MessageKey } from '../../i18n';
import { withOkFirst, type Verdict } from '../../lib/verdict';

type T = (key: MessageKey) => string;

// The first run of digits directly followed by "%" in the disk text: the
// reading when the back end could not work the share out itself.
export function diskPercent(diskFree: string): number | null {
  const match = /(\d+)%/.exec(diskFree);
  return match ? Number.parseInt(match[1], 10) : null;
}

// How full the start-up disk is: the back end's figure, else the first
// percentage in the df text.
export function diskUsedPercent(report: HealthReport): number | null {
  return typeof report.disk_used_percent === 'number' ? report.disk_used_percent : diskPercent(report.disk_free);
}

export function healthVerdicts(report: HealthReport, t: T): Verdict[] {
  const verdicts: Verdict[] = [];
  const top = report.top_cpu[0];
  const cpu = Number.parseFloat(top ? top.cpu : '0');
  if (top && !Number.isNaN(cpu) && cpu >= 80) {
    const value = `${programLabel(top.command)} (${top.cpu}%)`;
    verdicts.push({ severity: 'warn', text: fillIn(t('labelValue'), { label: t('vCpuHigh'), value }) });
  }
  const disk = diskUsedPercent(report);
  if (disk !== null && disk >= 95) verdicts.push({ severity: 'bad', text: t('vDiskCritical') });
  else if (disk !== null && disk >= 85) verdicts.push({ severity: 'warn', text: t('vDiskHigh') });
  return withOkFirst(verdicts, t('vHealthOk'));
}

function processRows(rows: readonly ProcessInfo[], t: T): string {
  return formatLines(rows, (r) => `  pid=${r.pid} cpu=${r.cpu}% mem=${r.mem}% ${r.command}`, t('empty'));
}

const nameRows = (names: readonly string[], t: T) => formatList(names, t('empty'));

// The health report in the current language; the tools' rows as printed.
export function healthReport(r: HealthReport, t: T): string {
  const disk = diskUsedPercent(r);
  const used = disk === null ? t('diskUnknown') : fillIn(t('diskUsedLine'), { percent: disk });
  return [
    `${t('topByCpu')}:\n${processRows(r.top_cpu, t)}`,
    `${t('topByMem')}:\n${processRows(r.top_mem, t)}`,
    `${t('loginItems')}:\n${nameRows(r.login_items, t)}`,
    `${t('launchAgentsUser')}:\n${nameRows(r.launch_agents_user, t)}`,
    `${t('launchAgentsSystem')}:\n${nameRows(r.launch_agents_system, t)}`,
    `${t('launchDaemonsSystem')}:\n${nameRows(r.launch_daemons_system, t)}`,
    `${t('diskUsage')}:\n${used}\n${r.disk_free}`,
  ].join('\n\n');
}

// The in-window log's line for a check.
export function healthDetail(r: HealthReport, t: T): string {
  const top = r.top_cpu[0];
  return fillIn(t('logHealthDetail'), {
    name: top ? programLabel(top.command) : '—',
    cpu: top ? top.cpu : '0',
    agents: r.launch_agents_user.length + r.launch_agents_system.length,
    daemons: r.launch_daemons_system.length,
  });
}
