import { errorText } from '../lib/error-text';
import type { LogOutcome, NewLogEntry } from './log-entry';

// Runs one command and adds exactly one in-window log entry for it: the
// summary of the answer, or the failure's text, which is then passed on.
// `outcome` tells an answer that reports a cancelled run, or one that ran
// nothing, from a plain OK;
// `failure` words a rejection for the log.
export async function loggedCall<T>(
  addLog: (entry: NewLogEntry) => void,
  tab: string,
  action: string,
  run: () => Promise<T>,
  describe: (result: T) => string,
  outcome?: (result: T) => LogOutcome,
  failure: (reason: unknown) => string = errorText,
): Promise<T> {
  let result: T;
  try {
    result = await run();
  } catch (reason) {
    addLog({ tab, action, ok: false, detail: failure(reason) });
    throw reason;
  }
  const how = outcome?.(result) ?? 'ok';
  const marks = how === 'cancelled' ? { cancelled: true } : how === 'not_run' ? { notRun: true } : {};
  addLog({ tab, action, ok: how !== 'failed', ...marks, detail: describe(result) });
  return result;
}
