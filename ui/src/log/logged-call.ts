import { errorText } from '../lib/error-text';
import type { NewLogEntry } from './log-entry';

// Runs one command and adds exactly one in-window log entry for it: the
// summary of the answer, or the failure's text, which is then passed on.
export async function loggedCall<T>(
  addLog: (entry: NewLogEntry) => void,
  tab: string,
  action: string,
  run: () => Promise<T>,
  describe: (result: T) => string,
): Promise<T> {
  let result: T;
  try {
    result = await run();
  } catch (reason) {
    addLog({ tab, action, ok: false, detail: errorText(reason) });
    throw reason;
  }
  addLog({ tab, action, ok: true, detail: describe(result) });
  return result;
}
