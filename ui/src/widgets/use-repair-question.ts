import { useRef, useState } from 'react';
import type { CommandArgs } from '../bridge/call-command';
import type { Plan } from '../bridge/records';
import { useI18n } from '../i18n';
import { planDetail } from '../lib/restore-plan';
import { useLog } from '../log/log-provider';
import { useLoggedCommand } from '../log/use-logged-command';

type PlanCommand = 'plan_restore' | 'plan_stop_all';

export type RepairQuestion<Q, K extends PlanCommand> = {
  // What the open dialog asks about; null when none is open.
  asking: Q | null;
  // The repair's plan: null while it is being worked out, "failed" when
  // it could not be.
  plan: Plan | 'failed' | null;
  // The plan shown replaces one the user said yes to: the Mac changed since.
  changed: boolean;
  // It changed again after that, so the window stopped asking.
  keepsChanging: boolean;
  // Opens the dialog and works out the plan; `action` names its log entry
  // when it differs from the usual one.
  ask: (question: Q, args: CommandArgs<K>, action?: string) => Promise<void>;
  // The user said yes: the dialog closes and the repair may run, carrying
  // the token of the plan they saw (none when it could not be worked out).
  confirm: () => { planToken?: string };
  // The user said no: nothing ran, and the log says so under the repair's name.
  cancel: (repairAction: string) => void;
  // The repair ran nothing because the Mac changed since its plan: the new
  // plan is asked about once; a second change in a row (a VPN that keeps
  // reconnecting) ends the asking.
  changedSince: (question: Q, args: CommandArgs<K>) => Promise<void>;
};

// A repair the user is asked about before it runs, with its plan.
export function useRepairQuestion<Q, K extends PlanCommand>(
  command: K,
  tab: string,
  planAction: string,
): RepairQuestion<Q, K> {
  const { t } = useI18n();
  const { addLog } = useLog();
  const planning = useLoggedCommand<PlanCommand>(command, {
    tab,
    action: planAction,
    describe: (plan) => planDetail(plan, t),
  });
  const [asking, setAsking] = useState<Q | null>(null);
  const [plan, setPlan] = useState<Plan | 'failed' | null>(null);
  const [changed, setChanged] = useState(false);
  const [keepsChanging, setKeepsChanging] = useState(false);
  // A plan that answers after its dialog closed is dropped.
  const ticket = useRef(0);
  // Changes met since the user pressed the button, and the log's name for
  // the plan they asked for.
  const rounds = useRef(0);
  const action = useRef<string | undefined>(undefined);

  const open = async (question: Q, args: CommandArgs<K>, again: boolean) => {
    const mine = ++ticket.current;
    setAsking(question);
    setPlan(null);
    setChanged(again);
    setKeepsChanging(false);
    const answer = await planning.run(args, action.current ? { action: action.current } : undefined);
    if (mine === ticket.current) setPlan(answer ?? 'failed');
  };
  const close = () => {
    ticket.current++;
    setAsking(null);
  };
  const ask = (question: Q, args: CommandArgs<K>, named?: string) => {
    rounds.current = 0;
    action.current = named;
    return open(question, args, false);
  };
  const confirm = () => {
    close();
    return plan === null || plan === 'failed' ? {} : { planToken: plan.token };
  };
  const cancel = (repairAction: string) => {
    close();
    addLog({ tab, action: repairAction, ok: true, cancelled: true, detail: t('logCancelledBefore') });
  };
  const changedSince = async (question: Q, args: CommandArgs<K>) => {
    if (rounds.current > 0) {
      close();
      setKeepsChanging(true);
      return;
    }
    rounds.current++;
    await open(question, args, true);
  };
  return { asking, plan, changed, keepsChanging, ask, confirm, cancel, changedSince };
}
