// The in-window log: what the screens did in this session, newest last, at
// most 200 entries. Lives in memory only; a reload empties it.
import { createContext, useCallback, useContext, useMemo, useState, type ReactNode } from 'react';
import { appendEntry, clockTime, oneLine, type LogEntry, type NewLogEntry } from './log-entry';

export type Log = {
  entries: LogEntry[];
  addLog: (entry: NewLogEntry) => void;
  clear: () => void;
};

const LogContext = createContext<Log | null>(null);

export function LogProvider({ children }: { children: ReactNode }) {
  const [entries, setEntries] = useState<LogEntry[]>([]);
  const addLog = useCallback((entry: NewLogEntry) => {
    const stamped: LogEntry = {
      ...entry,
      action: oneLine(entry.action),
      detail: oneLine(entry.detail),
      ts: clockTime(),
    };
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
