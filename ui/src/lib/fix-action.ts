import type { FixResult } from '../bridge/records';
import type { MessageKey } from '../i18n';
import { ownEntry } from './own-entry';

type T = (key: MessageKey) => string;

// The known outcomes of a fix, by the back end's code.
export const KNOWN: Readonly<Record<string, MessageKey>> = {
  prompt_cancelled: 'detailPromptCancelled',
  timed_out: 'detailTimedOut',
  unloaded_now: 'fixUnloadedNow',
  disabled_only: 'fixDisabledOnly',
  already_ended: 'detailAlreadyEnded',
  // A process the user's kill no longer finds had ended before it came.
  no_such_process: 'detailAlreadyEnded',
  not_signalled: 'fixNotSignalled',
  // A connection macOS no longer lists: there is nothing left to disconnect.
  already_gone: 'fixAlreadyGone',
};

// A fix's detail in the interface language where its code is known; a
// tool's own text stays as it is, and an empty one is the log's fixed
// "ok" or "failed".
export function fixDetail(result: FixResult, t: T): string {
  const key = ownEntry(KNOWN, result.detail_code);
  if (key) return t(key);
  return result.detail || (result.ok ? 'ok' : 'failed');
}

// A program that had already ended when its "End process" came is what the
// user wanted: done, not a failure.
const ENDED = new Set(['no_such_process', 'already_ended']);

export const fixDone = (result: FixResult) => result.ok || ENDED.has(result.detail_code ?? '');
