import { describe, expect, test } from 'vitest';
import type { HealthReport } from '../../bridge/records';
import { translate, type Lang, type MessageKey } from '../../i18n';
import { healthDetail } from '../../log/log-words';
import { diskPercent, diskUsedPercent, healthReport, healthVerdicts } from './health-report';

const t = (key: MessageKey) => translate('ru', key);
const DF = (pct: string) =>
  `Filesystem        Size    Used   Avail Capacity iused ifree %iused  Mounted on\n/dev/disk3s1s1   1.8Ti    12Gi    15Gi    ${pct}    459k  161M    0%   /\n`;
const report = (cpu: string | null, disk: string, over: Partial<HealthReport> = {}): HealthReport => ({
  top_cpu: cpu === null ? [] : [{ pid: '1', cpu, mem: '0.1', command: '/usr/bin/thing', program: 'thing', app: null }],
  top_mem: [],
  login_items: [],
  launch_agents_user: [],
  launch_agents_system: [],
  launch_daemons_system: [],
  disk_free: disk,
  disk_size_bytes: null,
  disk_available_bytes: null,
  ...over,
});

const OK = [['ok', 'Система не перегружена']];
const DISK_WARN = [['warn', 'Диск заполнен более чем на 85%']];
const DISK_BAD = [['bad', 'Диск почти заполнен — освободите место']];

describe('healthVerdicts', () => {
  test.each([
    { name: 'calm', r: report('12.0', DF('40%')), expected: OK },
    { name: 'cpu at 80.0', r: report('80.0', DF('40%')), expected: [['warn', 'Высокая загрузка CPU: thing (80.0%)']] },
    {
      name: 'cpu at 80.0 in an app',
      r: report('80.0', DF('40%'), {
        top_cpu: [{ pid: '9', cpu: '80.0', mem: '1.0', command: '/x', program: 'Helper', app: 'Google Chrome' }],
      }),
      expected: [['warn', 'Высокая загрузка CPU: Helper (Google Chrome) (80.0%)']],
    },
    { name: 'cpu at 79.9', r: report('79.9', DF('40%')), expected: OK },
    { name: 'no rows', r: report(null, DF('40%')), expected: OK },
    { name: 'not a number', r: report('abc', DF('40%')), expected: OK },
    // The back end's figure decides when it has one; the Capacity column of
    // the read-only system volume says far less than the disk holds.
    { name: 'figure 84', r: report('1.0', DF('99%'), { disk_used_percent: 84 }), expected: OK },
    { name: 'figure 85', r: report('1.0', DF('6%'), { disk_used_percent: 85 }), expected: DISK_WARN },
    { name: 'figure 94', r: report('1.0', DF('6%'), { disk_used_percent: 94 }), expected: DISK_WARN },
    { name: 'figure 95', r: report('1.0', DF('6%'), { disk_used_percent: 95 }), expected: DISK_BAD },
    { name: 'figure 0', r: report('1.0', DF('99%'), { disk_used_percent: 0 }), expected: OK },
    // Without one, the first percentage of the df text, as before.
    { name: 'null figure, text 85', r: report('1.0', DF('85%'), { disk_used_percent: null }), expected: DISK_WARN },
    { name: 'no figure, text 95', r: report('1.0', DF('95%')), expected: DISK_BAD },
    { name: 'no figure, no percentage', r: report('1.0', 'nothing'), expected: OK },
  ])('$name', ({ r, expected }) => {
    expect(healthVerdicts(r, t)).toEqual(expected.map(([severity, text]) => ({ severity, text })));
  });
});

test('disk percentage is the first digits before a percent sign', () => {
  expect(diskPercent(DF('44%'))).toBe(44);
  expect(diskPercent('no numbers')).toBeNull();
  expect(diskUsedPercent(report('1', DF('44%'), { disk_used_percent: 93 }))).toBe(93);
});

test('health report rows', () => {
  const text = healthReport(report('5.5', 'DF\n', { disk_used_percent: 41 }));
  expect(text.startsWith('Топ по CPU:\n  pid=1 cpu=5.5% mem=0.1% /usr/bin/thing\n\nТоп по памяти:\n  (пусто)')).toBe(
    true,
  );
  expect(text.endsWith('Диск (df -h /):\nЗанято 41% диска\nDF\n')).toBe(true);
});

// The report and the log line are Russian whatever the interface language;
// the verdicts follow it.
describe.each<Lang>(['en', 'uk', 'zh'])('in %s', (lang) => {
  const tr = (key: MessageKey) => translate(lang, key);
  const r = report('5.5', '', {
    top_cpu: [
      {
        pid: '7',
        cpu: '91.0',
        mem: '2.0',
        command: '/Applications/Google Chrome.app/Contents/MacOS/Google Chrome',
        program: 'Google Chrome',
        app: null,
      },
    ],
    launch_agents_user: ['a.plist'],
    launch_daemons_system: ['d.plist', 'e.plist'],
    disk_used_percent: null,
  });
  test('verdicts without Russian words, the busiest program by name', () => {
    const texts = healthVerdicts(r, tr).map((v) => v.text);
    for (const text of texts) expect(lang === 'uk' ? /[ыэъё]/i.test(text) : /[А-Яа-яЁё]/.test(text)).toBe(false);
    expect(texts.join('\n')).toMatch(/Google Chrome\W{1,2}91\.0/);
  });
  test('the report and the log line stay Russian', () => {
    expect(healthReport(r)).toMatch(/^Топ по CPU:\n {2}pid=7 cpu=91\.0% /);
    expect(healthReport(r)).toContain('\n\nДиск (df -h /):\nНе удалось узнать');
    expect(healthDetail(r)).toBe(
      'топ-CPU: /Applications/Google Chrome.app/Contents/MacOS/Google Chrome (91.0%); launch agents: 1; daemons: 2',
    );
  });
});

test('the log line of an empty CPU table', () => {
  expect(healthDetail(report(null, ''))).toBe('топ-CPU: — (0%); launch agents: 0; daemons: 0');
});
