import { useRef, useState } from 'react';
import type { CommandArgs } from '../bridge/call-command';
import type { Plan } from '../bridge/records';
import { useI18n } from '../i18n';
import { errorText } from '../lib/error-text';
import { planDetail } from '../lib/restore-plan';
import { useLog } from '../log/log-provider';
import { useLoggedCommand } from '../log/use-logged-command';

type PlanCommand = 'plan_restore' | 'plan_stop_all';

// Where the plan of an open question stands, and the ways on when it could
// not be worked out.
export type PlanState = {
  // The repair's plan: null while it is being worked out, "failed" when
  // it could not be.
  plan: Plan | 'failed' | null;
  // What the plan command failed with, as it came; null otherwise.
  failure: string | null;
  // The plan failed and the user chose to run without one: they are asked
  // once more before anything runs.
  unplanned: boolean;
  // Asks for the plan again after it failed.
  retry: () => Promise<void>;
  // Opens the second question about running without a plan.
  runWithoutPlan: () => void;
};

export type RepairQuestion<Q, K extends PlanCommand> = PlanState & {
  // What the open dialog asks about; null when none is open.
  asking: Q | null;
  // The plan shown replaces one the user said yes to: the Mac changed since.
  changed: boolean;
  // It changed again after that, so the window stopped asking.
  keepsChanging: boolean;
  // Opens the dialog and works out the plan; `action` names its log entry
  // when it differs from the usual one.
  ask: (question: Q, args: CommandArgs<K>, action?: string) => Promise<void>;
  // The user said yes: the dialog closes and the repair may run, carrying
  // the token of the plan they saw. Without a plan only after the second
  // yes (no token then); null while nothing may run yet.
  confirm: () => { planToken?: string } | null;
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
  const [failure, setFailure] = useState<string | null>(null);
  const [unplanned, setUnplanned] = useState(false);
  const [changed, setChanged] = useState(false);
  const [keepsChanging, setKeepsChanging] = useState(false);
  // A plan that answers after its dialog closed is dropped.
  const ticket = useRef(0);
  // Changes met since the user pressed the button, and the log's name for
  // the plan they asked for.
  const rounds = useRef(0);
  const action = useRef<string | undefined>(undefined);
  // What the open dialog asked for, for "Try again".
  const last = useRef<{ question: Q; args: CommandArgs<K>; again: boolean } | null>(null);

  const open = async (question: Q, args: CommandArgs<K>, again: boolean) => {
    const mine = ++ticket.current;
    last.current = { question, args, again };
    setAsking(question);
    setPlan(null);
    setFailure(null);
    setUnplanned(false);
    setChanged(again);
    setKeepsChanging(false);
    const answer = await planning.run(args, {
      action: action.current,
      failed: (reason) => {
        if (mine === ticket.current) setFailure(errorText(reason));
      },
    });
    if (mine === ticket.current) setPlan(answer ?? 'failed');
  };
  const close = () => {
    ticket.current++;
    setAsking(null);
    setUnplanned(false);
  };
  const ask = (question: Q, args: CommandArgs<K>, named?: string) => {
    rounds.current = 0;
    action.current = named;
    return open(question, args, false);
  };
  const retry = async () => {
    if (last.current) await open(last.current.question, last.current.args, last.current.again);
  };
  const runWithoutPlan = () => {
    if (plan === 'failed') setUnplanned(true);
  };
  const confirm = () => {
    if (plan === null || (plan === 'failed' && !unplanned)) return null;
    close();
    return plan === 'failed' ? {} : { planToken: plan.token };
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
  return {
    asking,
    plan,
    failure,
    unplanned,
    changed,
    keepsChanging,
    ask,
    retry,
    runWithoutPlan,
    confirm,
    cancel,
    changedSince,
  };
}
