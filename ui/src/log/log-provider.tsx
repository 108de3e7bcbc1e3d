// The in-window log: what the screens did in this session, newest last, at
// most 200 entries. Lives in memory only; a reload empties it.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { useI18n } from '../i18n';
import { appendEntry, clockTime, type LogEntry, type NewLogEntry } from './log-entry';

export type Log = {
  entries: LogEntry[];
  addLog: (entry: NewLogEntry) => void;
  clear: () => void;
};

const LogContext = createContext<Log | null>(null);

export function LogProvider({ children }: { children: ReactNode }) {
  const [entries, setEntries] = useState<LogEntry[]>([]);
  // Read at each entry, so that addLog keeps its identity across languages.
  const { lang } = useI18n();
  const language = useRef(lang);
  useEffect(() => {
    language.current = lang;
  }, [lang]);
  const addLog = useCallback((entry: NewLogEntry) => {
    const stamped: LogEntry = { ...entry, ts: clockTime(new Date(), language.current) };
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
