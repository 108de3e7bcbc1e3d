// The entries of the in-window log and their text form.

export const LOG_LIMIT = 200;

// How a call that answered ended: `cancelled` when the user stopped it
// partway (the password window), which is neither OK nor an error;
// `not_run` when it ran nothing because the Mac had changed since its plan,
// neither either; `failed` when it answered but some of the work did not go
// through.
export type LogOutcome = 'ok' | 'cancelled' | 'not_run' | 'failed';

export type LogEntry = {
  tab: string;
  action: string;
  ok: boolean;
  // Only on entries whose call answered (ok).
  cancelled?: boolean;
  notRun?: boolean;
  detail: string;
  ts: string;
};

export type NewLogEntry = Omit<LogEntry, 'ts'>;

const twoDigits = (n: number) => (n < 10 ? `0${n}` : String(n));

// Local wall-clock time on the 24-hour clock, as Russian writes it:
// 09:05:07 in every interface language (a locale's own form may say 24:00).
export function clockTime(date: Date = new Date()): string {
  return [date.getHours(), date.getMinutes(), date.getSeconds()].map(twoDigits).join(':');
}

// Each entry is one line: what a tool printed over several lines is joined
// with "; ".
export function oneLine(text: string): string {
  if (!/[\r\n]/.test(text)) return text;
  return text
    .split(/\r\n|\r|\n/)
    .map((line) => line.trim())
    .filter((line) => line !== '')
    .join('; ');
}

// Appends an entry, dropping the oldest beyond the limit.
export function appendEntry(entries: LogEntry[], entry: LogEntry, limit = LOG_LIMIT): LogEntry[] {
  const next = [...entries, entry];
  return next.length > limit ? next.slice(next.length - limit) : next;
}

// The fixed mark of an entry, the same in every language: OK for every call
// that answered. A cancelled run or one that ran nothing is told apart by
// its detail, and on screen by its colour.
export function entryMark(e: Pick<LogEntry, 'ok'>): 'OK' | 'ERR' {
  return e.ok ? 'OK' : 'ERR';
}

// How the panel colours an entry.
export function entryKind(e: Pick<LogEntry, 'ok' | 'cancelled' | 'notRun'>): 'ok' | 'failed' | 'cancelled' {
  if (!e.ok) return 'failed';
  return e.cancelled || e.notRun ? 'cancelled' : 'ok';
}

function formatLogLine(e: LogEntry): string {
  return `[${e.ts}] [${e.tab}] ${entryMark(e)} — ${e.action}: ${e.detail}`;
}

export function formatLog(entries: readonly LogEntry[]): string {
  return entries.map(formatLogLine).join('\n');
}
