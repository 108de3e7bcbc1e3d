import { useRef, useState } from 'react';
import type { RestoreArgs } from '../bridge/call-command';
import type { PlanEntry } from '../bridge/records';
import { useI18n } from '../i18n';
import { planDetail } from '../lib/restore-plan';
import { useLog } from '../log/log-provider';
import { useLoggedCommand } from '../log/use-logged-command';

export type RepairQuestion<Q> = {
  // What the open dialog asks about; null when none is open.
  asking: Q | null;
  // The restore's plan: null while it is being worked out, "failed" when
  // it could not be.
  plan: PlanEntry[] | 'failed' | null;
  // Opens the dialog and works out the plan; `action` names its log entry
  // when it differs from the usual one.
  ask: (question: Q, args: RestoreArgs, action?: string) => Promise<void>;
  // The user said yes: the dialog closes and the repair may run.
  close: () => void;
  // The user said no: nothing ran, and the log says so under the repair's name.
  cancel: (repairAction: string) => void;
};

// A repair the user is asked about before it runs, with the plan of the
// restore it ends in.
export function useRepairQuestion<Q>(tab: string, planAction: string): RepairQuestion<Q> {
  const { t } = useI18n();
  const { addLog } = useLog();
  const planning = useLoggedCommand('plan_restore', {
    tab,
    action: planAction,
    describe: (plan) => planDetail(plan, t),
  });
  const [asking, setAsking] = useState<Q | null>(null);
  const [plan, setPlan] = useState<PlanEntry[] | 'failed' | null>(null);
  // A plan that answers after its dialog closed is dropped.
  const ticket = useRef(0);

  const ask = async (question: Q, args: RestoreArgs, action?: string) => {
    const mine = ++ticket.current;
    setAsking(question);
    setPlan(null);
    const answer = await planning.run(args, action ? { action } : undefined);
    if (mine === ticket.current) setPlan(answer ?? 'failed');
  };
  const close = () => {
    ticket.current++;
    setAsking(null);
  };
  const cancel = (repairAction: string) => {
    close();
    addLog({ tab, action: repairAction, ok: true, cancelled: true, detail: t('logCancelledBefore') });
  };
  return { asking, plan, ask, close, cancel };
}
