// The entries of the in-window log and their text form.
import type { Lang } from '../i18n';
import { LOCALES } from '../i18n/locale';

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

// Local wall-clock time as the interface language writes it: 09:05:07.
export function clockTime(date: Date = new Date(), lang: Lang = 'ru'): string {
  return date.toLocaleTimeString(LOCALES[lang], {
    hour: '2-digit',
    minute: '2-digit',
    second: '2-digit',
    hour12: false,
  });
}

// Appends an entry, dropping the oldest beyond the limit.
export function appendEntry(entries: LogEntry[], entry: LogEntry, limit = LOG_LIMIT): LogEntry[] {
  const next = [...entries, entry];
  return next.length > limit ? next.slice(next.length - limit) : next;
}

// The fixed mark of an entry, the same in every language.
export function entryMark(e: Pick<LogEntry, 'ok' | 'cancelled' | 'notRun'>): 'OK' | 'ERR' | 'CANCELLED' | 'NOT RUN' {
  if (!e.ok) return 'ERR';
  if (e.notRun) return 'NOT RUN';
  return e.cancelled ? 'CANCELLED' : 'OK';
}

function formatLogLine(e: LogEntry): string {
  return `[${e.ts}] [${e.tab}] ${entryMark(e)} — ${e.action}: ${e.detail}`;
}

export function formatLog(entries: readonly LogEntry[]): string {
  return entries.map(formatLogLine).join('\n');
}
