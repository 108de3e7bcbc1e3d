import { errorText } from '../lib/error-text';
import type { LogOutcome, NewLogEntry } from './log-entry';

// Runs one command and adds exactly one in-window log entry for it: the
// summary of the answer, or the failure's text, which is then passed on.
// `outcome` tells an answer that reports a cancelled run from a plain OK.
export async function loggedCall<T>(
  addLog: (entry: NewLogEntry) => void,
  tab: string,
  action: string,
  run: () => Promise<T>,
  describe: (result: T) => string,
  outcome?: (result: T) => LogOutcome,
): Promise<T> {
  let result: T;
  try {
    result = await run();
  } catch (reason) {
    addLog({ tab, action, ok: false, detail: errorText(reason) });
    throw reason;
  }
  const cancelled = outcome?.(result) === 'cancelled';
  addLog({ tab, action, ok: true, ...(cancelled ? { cancelled } : {}), detail: describe(result) });
  return result;
}
