import { useCallback, useEffect, useState } from 'react';
import { loggedCall } from '../log/logged-call';
import { useLog } from '../log/log-provider';

// A tab's check: run when the tab is shown and on demand; the last answer
// stays when a later one fails (the failure is in the in-window log).
export function useCheck<T>(tab: string, action: string, run: () => Promise<T>, describe: (result: T) => string) {
  const { addLog } = useLog();
  const [report, setReport] = useState<T | null>(null);
  const [busy, setBusy] = useState(false);
  const check = useCallback(async () => {
    setBusy(true);
    try {
      setReport(await loggedCall(addLog, tab, action, run, describe));
    } catch {
      // Logged by loggedCall.
    } finally {
      setBusy(false);
    }
  }, [addLog, tab, action, run, describe]);
  useEffect(() => {
    void check();
  }, [check]);
  return { report, busy, check };
}
