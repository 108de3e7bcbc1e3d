import { expect, test } from 'vitest';
import { appendEntry, clockTime, formatLog, LOG_LIMIT, type LogEntry } from './log-entry';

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

test('log lines and the copied log', () => {
  expect(formatLog([entry(1), entry(2, false), { ...entry(3), cancelled: true }, { ...entry(4), notRun: true }])).toBe(
    '[09:05:07] [Сеть] OK — a1: d1\n[09:05:07] [Сеть] ERR — a2: d2\n[09:05:07] [Сеть] CANCELLED — a3: d3\n[09:05:07] [Сеть] NOT RUN — a4: d4',
  );
  expect(formatLog([])).toBe('');
});

test('clock time is two-digit hours, minutes and seconds', () => {
  expect(clockTime(new Date(2025, 2, 5, 9, 5, 7))).toBe('09:05:07');
});
