import { describe, expect, test } from 'vitest';
import type { HealthReport } from '../../bridge/records';
import { translate, type MessageKey } from '../../i18n';
import { diskPercent, healthReport, healthVerdicts, shortCommandName } from './health-report';

const t = (key: MessageKey) => translate('ru', key);
const DF = (pct: string) =>
  `Filesystem        Size    Used   Avail Capacity iused ifree %iused  Mounted on\n/dev/disk3s1s1   1.8Ti    12Gi    15Gi    ${pct}    459k  161M    0%   /\n`;
const report = (cpu: string | null, disk: string, command = '/usr/bin/thing'): HealthReport => ({
  top_cpu: cpu === null ? [] : [{ pid: '1', cpu, mem: '0.1', command }],
  top_mem: [],
  login_items: [],
  launch_agents_user: [],
  launch_agents_system: [],
  launch_daemons_system: [],
  disk_free: disk,
});

describe('healthVerdicts', () => {
  test.each([
    { name: 'calm', r: report('12.0', DF('40%')), expected: [['ok', 'Система не перегружена']] },
    { name: 'cpu at 80.0', r: report('80.0', DF('40%')), expected: [['warn', 'Высокая загрузка CPU: thing (80.0%)']] },
    { name: 'cpu at 79.9', r: report('79.9', DF('40%')), expected: [['ok', 'Система не перегружена']] },
    { name: 'no rows', r: report(null, DF('40%')), expected: [['ok', 'Система не перегружена']] },
    { name: 'not a number', r: report('abc', DF('40%')), expected: [['ok', 'Система не перегружена']] },
    { name: 'disk 85', r: report('1.0', DF('85%')), expected: [['warn', 'Диск заполнен более чем на 85%']] },
    { name: 'disk 95', r: report('1.0', DF('95%')), expected: [['bad', 'Диск почти заполнен — освободите место']] },
    { name: 'no percentage', r: report('1.0', 'nothing'), expected: [['ok', 'Система не перегружена']] },
  ])('$name', ({ r, expected }) => {
    expect(healthVerdicts(r, t)).toEqual(expected.map(([severity, text]) => ({ severity, text })));
  });
});

test.each([
  { command: '/Applications/Google Chrome.app/Contents/Frameworks/Helper --type=renderer --x', name: 'Helper' },
  { command: '/Applications/IntelliJ IDEA 14.app/Contents/MacOS/idea', name: 'idea' },
  { command: '/opt/My Tools/run me -v', name: 'run me' },
  { command: 'launchd', name: 'launchd' },
  { command: `/x/${'a'.repeat(70)}`, name: `${'a'.repeat(60)}…` },
])('short name of $command', ({ command, name }) => {
  expect(shortCommandName(command)).toBe(name);
});

test('disk percentage is the first digits before a percent sign', () => {
  expect(diskPercent(DF('44%'))).toBe(44);
  expect(diskPercent('no numbers')).toBeNull();
});

test('health report rows', () => {
  const text = healthReport(report('5.5', 'DF\n'));
  expect(text.startsWith('Топ по CPU:\n  pid=1 cpu=5.5% mem=0.1% /usr/bin/thing\n\nТоп по памяти:\n  (пусто)')).toBe(
    true,
  );
  expect(text.endsWith('Диск (df -h /):\nDF\n')).toBe(true);
});
