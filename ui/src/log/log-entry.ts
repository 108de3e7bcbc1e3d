// The entries of the in-window log and their text form.

export const LOG_LIMIT = 200;

export type LogEntry = {
  tab: string;
  action: string;
  ok: boolean;
  detail: string;
  ts: string;
};

export type NewLogEntry = Omit<LogEntry, 'ts'>;

// Local wall-clock time as the Russian locale writes it: 09:05:07.
export function clockTime(date: Date = new Date()): string {
  return date.toLocaleTimeString('ru-RU', { hour: '2-digit', minute: '2-digit', second: '2-digit', hour12: false });
}

// Appends an entry, dropping the oldest beyond the limit.
export function appendEntry(entries: LogEntry[], entry: LogEntry, limit = LOG_LIMIT): LogEntry[] {
  const next = [...entries, entry];
  return next.length > limit ? next.slice(next.length - limit) : next;
}

function formatLogLine(e: LogEntry): string {
  return `[${e.ts}] [${e.tab}] ${e.ok ? 'OK' : 'ERR'} — ${e.action}: ${e.detail}`;
}

export function formatLog(entries: readonly LogEntry[]): string {
  return entries.map(formatLogLine).join('\n');
}
