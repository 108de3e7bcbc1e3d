// The in-window log: what the screens did in this session, newest last, at
// most 200 entries. Lives in memory only; a reload empties it.
import { createContext, useCallback, useContext, useMemo, useState, type ReactNode } from 'react';

export const LOG_LIMIT = 200;

export type LogEntry = {
  tab: string;
  action: string;
  ok: boolean;
  detail: string;
  ts: string;
};

export type NewLogEntry = Omit<LogEntry, 'ts'>;

export type Log = {
  entries: LogEntry[];
  addLog: (entry: NewLogEntry) => void;
  clear: () => void;
};

// Local wall-clock time as the Russian locale writes it: 09:05:07.
export function clockTime(date: Date = new Date()): string {
  return date.toLocaleTimeString('ru-RU', { hour: '2-digit', minute: '2-digit', second: '2-digit', hour12: false });
}

// Appends an entry, dropping the oldest beyond the limit.
export function appendEntry(entries: LogEntry[], entry: LogEntry, limit = LOG_LIMIT): LogEntry[] {
  const next = [...entries, entry];
  return next.length > limit ? next.slice(next.length - limit) : next;
}

const LogContext = createContext<Log | null>(null);

export function LogProvider({ children }: { children: ReactNode }) {
  const [entries, setEntries] = useState<LogEntry[]>([]);
  const addLog = useCallback((entry: NewLogEntry) => {
    const stamped: LogEntry = { ...entry, ts: clockTime() };
    setEntries((current) => appendEntry(current, stamped));
  }, []);
  const clear = useCallback(() => setEntries([]), []);
  const value = useMemo(() => ({ entries, addLog, clear }), [entries, addLog, clear]);
  return <LogContext value={value}>{children}</LogContext>;
}

export function useLog(): Log {
  const value = useContext(LogContext);
  if (value === null) throw new Error('useLog должен вызываться внутри <LogProvider>');
  return value;
}
