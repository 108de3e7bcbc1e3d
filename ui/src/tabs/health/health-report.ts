import type { HealthReport, ProcessInfo } from '../../bridge/records';
import { fillIn } from '../../lib/fill-in';
import { formatLines, formatList } from '../../lib/report-text';
import { programLabel } from '../../findings/program-name';
import { inRussian, type MessageKey } from '../../i18n';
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
    const value = `${programLabel({ name: top.program, app: top.app })} (${top.cpu}%)`;
    verdicts.push({ severity: 'warn', text: fillIn(t('labelValue'), { label: t('vCpuHigh'), value }) });
  }
  const disk = diskUsedPercent(report);
  if (disk !== null && disk >= 95) verdicts.push({ severity: 'bad', text: t('vDiskCritical') });
  else if (disk !== null && disk >= 85) verdicts.push({ severity: 'warn', text: t('vDiskHigh') });
  return withOkFirst(verdicts, t('vHealthOk'));
}

function processRows(rows: readonly ProcessInfo[]): string {
  return formatLines(rows, (r) => `  pid=${r.pid} cpu=${r.cpu}% mem=${r.mem}% ${r.command}`);
}

// The health report: Russian headings in every interface language, the
// tools' rows as printed, and how full the disk is in words before df's text.
export function healthReport(r: HealthReport): string {
  const disk = diskUsedPercent(r);
  const used = disk === null ? inRussian('diskUnknown') : fillIn(inRussian('diskUsedLine'), { percent: disk });
  return [
    `Топ по CPU:\n${processRows(r.top_cpu)}`,
    `Топ по памяти:\n${processRows(r.top_mem)}`,
    `Login items:\n${formatList(r.login_items)}`,
    `Launch Agents (пользователь):\n${formatList(r.launch_agents_user)}`,
    `Launch Agents (система):\n${formatList(r.launch_agents_system)}`,
    `Launch Daemons (система):\n${formatList(r.launch_daemons_system)}`,
    `Диск (df -h /):\n${used}\n${r.disk_free}`,
  ].join('\n\n');
}
