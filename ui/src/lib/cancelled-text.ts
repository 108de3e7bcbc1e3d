// What a tab says after the user cancelled the administrator password
// window: one message instead of a failure on every step that needed it.
import type { RestoreStep } from '../bridge/records';
import type { MessageKey } from '../i18n';
import { fillIn } from './fill-in';
import { ownEntry } from './own-entry';
import { stepLabel } from './step-text';

// A step that needs root and did not run because the window was cancelled.
export const skippedForPassword = (step: RestoreStep) => step.detail_code === 'prompt_cancelled';

export const restoreCancelled = (steps: readonly RestoreStep[]) => steps.some(skippedForPassword);

// How a run of steps ended for the log: cancelled when the password window
// held some back, failed when any other step failed, else OK.
export function stepsOutcome(steps: readonly RestoreStep[]): 'ok' | 'cancelled' | 'failed' {
  if (restoreCancelled(steps)) return 'cancelled';
  return steps.some((s) => !s.ok) ? 'failed' : 'ok';
}

// The steps that run as the user, in plain words; the back end's labels
// name each network service, which the user does not need here.
const DONE_NAMES: Readonly<Record<string, MessageKey>> = {
  dns_reset: 'doneDnsReset',
  dns_restore: 'doneDnsRestore',
  dns_flush: 'doneDnsFlush',
  proxy_reset: 'doneProxyReset',
  proxy_restore: 'doneProxyRestore',
};

// What a restore did without the password, each kind of step once, in order;
// any other step goes by its label. Failed steps did nothing.
export function doneWithoutPassword(steps: readonly RestoreStep[], t: (key: MessageKey) => string): string[] {
  const names = steps
    .filter((s) => s.ok && !skippedForPassword(s))
    .map((s) => {
      const key = ownEntry(DONE_NAMES, s.id);
      return key ? t(key) : stepLabel(s, t);
    });
  return [...new Set(names)];
}

export type CancelledText = {
  head: string;
  // Nothing when nothing could be done without the password.
  done: string | null;
  again: string;
};

// `button` is the label key of the button that finishes the job.
export function cancelledText(
  done: readonly string[],
  button: MessageKey,
  t: (key: MessageKey) => string,
): CancelledText {
  return {
    head: t('promptCancelledHead'),
    done: done.length > 0 ? fillIn(t('promptCancelledDone'), { list: done.join(t('listSeparator')) }) : null,
    again: fillIn(t('promptCancelledAgain'), { button: t(button) }),
  };
}
