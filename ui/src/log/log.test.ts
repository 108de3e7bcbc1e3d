import { expect, test } from 'vitest';
import type { RestoreStep } from '../bridge/records';
import { appendEntry, clockTime, entryKind, formatLog, LOG_LIMIT, oneLine, type LogEntry } from './log-entry';
import { fixAction, restoreAction, stepsDetail } from './log-words';

const entry = (n: number, ok = true): LogEntry => ({
  tab: 'Сеть',
  action: `a${n}`,
  ok,
  detail: `d${n}`,
  ts: '09:05:07',
});

test('the 201st entry drops the first', () => {
  let entries: LogEntry[] = [];
  for (let i = 1; i <= LOG_LIMIT + 1; i++) entries = appendEntry(entries, entry(i));
  expect(entries).toHaveLength(200);
  expect(entries[0].action).toBe('a2');
  expect(entries.at(-1)?.action).toBe('a201');
});

// Every call that answered is OK; a cancelled run or one that ran nothing
// differs only in its colour on screen.
test('log lines and the copied log', () => {
  const entries = [entry(1), entry(2, false), { ...entry(3), cancelled: true }, { ...entry(4), notRun: true }];
  expect(formatLog(entries)).toBe(
    '[09:05:07] [Сеть] OK — a1: d1\n[09:05:07] [Сеть] ERR — a2: d2\n[09:05:07] [Сеть] OK — a3: d3\n[09:05:07] [Сеть] OK — a4: d4',
  );
  expect(entries.map(entryKind)).toEqual(['ok', 'failed', 'cancelled', 'cancelled']);
  expect(formatLog([])).toBe('');
});

test.each([
  { date: new Date(2025, 2, 5, 9, 5, 7), time: '09:05:07' },
  { date: new Date(2025, 2, 5, 0, 0, 0), time: '00:00:00' },
  { date: new Date(2025, 2, 5, 23, 59, 59), time: '23:59:59' },
])('clock time $time: two-digit hours on the 24-hour clock', ({ date, time }) => {
  expect(clockTime(date)).toBe(time);
});

test.each([
  { text: 'plain', line: 'plain' },
  { text: 'Firewall is enabled.\n(State = 1)\n', line: 'Firewall is enabled.; (State = 1)' },
  { text: 'a\r\n\r\n  b  \rc', line: 'a; b; c' },
])('a detail over several lines becomes one: $line', ({ text, line }) => {
  expect(oneLine(text)).toBe(line);
});

test('actions with what they act on', () => {
  expect(restoreAction(null)).toBe('Восстановить сеть');
  expect(restoreAction('tun2socks')).toBe('Восстановить сеть (демон: tun2socks)');
  expect(restoreAction(null, true)).toBe('Вернуть сеть к точке восстановления');
  expect(fixAction('kill_pid', '4242')).toBe('Фикс: kill_pid (4242)');
  expect(fixAction('kill_pid', '')).toBe('Фикс: kill_pid');
  expect(fixAction('firewall_on')).toBe('Фикс: firewall_on');
});

const step = (label: string, ok = true): RestoreStep => ({ id: label, label, ok, detail: ok ? 'ok' : 'boom' });

test.each([
  { n: 1, text: 'все 1 шаг выполнены успешно' },
  { n: 3, text: 'все 3 шага выполнены успешно' },
  { n: 14, text: 'все 14 шагов выполнены успешно' },
  { n: 22, text: 'все 22 шага выполнены успешно' },
])('a restore of $n steps, all well', ({ n, text }) => {
  expect(
    stepsDetail(
      Array.from({ length: n }, (_, i) => step(`s${i}`)),
      [],
    ),
  ).toBe(text);
});

test('failed steps go by their labels', () => {
  const steps = [step('A'), step('B', false), step('C', false)];
  expect(stepsDetail(steps, steps.slice(1))).toBe('2/3 шагов упали: B; C');
});
