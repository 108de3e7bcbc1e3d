// What a repair came to, in one short sentence for the live region.
import type { MessageKey } from '../i18n';
import { fillIn } from './fill-in';

type Outcome = 'ok' | 'cancelled' | 'not_run' | 'failed';

const WORDS: Readonly<Record<Outcome, MessageKey>> = {
  ok: 'fixDone',
  cancelled: 'promptCancelledHead',
  // The Mac changed since the plan the user confirmed.
  not_run: 'detailPlanChanged',
  failed: 'fixFailed',
};

// `what` names the repair ("Restore network").
export function outcomeText(what: string, outcome: Outcome, t: (key: MessageKey) => string): string {
  return fillIn(t('labelValue'), { label: what, value: t(WORDS[outcome]) });
}
