import { useCallback, useEffect, useState } from 'react';
import {
  callCommand,
  type ArgsParameter,
  type CommandArgs,
  type CommandName,
  type CommandResult,
} from '../bridge/call-command';
import type { LogOutcome } from './log-entry';
import { loggedCall } from './logged-call';
import { useLog } from './log-provider';

export type LoggedCommandOptions<T> = {
  tab: string;
  action: string;
  // The log entry's detail for an answer.
  describe: (answer: T) => string;
  // Whether an answer reports a run the user cancelled; OK when absent.
  outcome?: (answer: T) => LogOutcome;
  // Calls once when the screen appears, as the checks do.
  runOnMount?: boolean;
};

// What one call may do differently: its own log action and detail, and
// further work on the answer during which the command still counts as busy.
export type RunOptions<T> = {
  action?: string;
  describe?: (answer: T) => string;
  followUp?: (answer: T) => Promise<unknown>;
};

export type LoggedCommand<K extends CommandName> = {
  // The last answer; a later failure leaves it in place.
  value: CommandResult<K> | null;
  busy: boolean;
  // Resolves with the answer, or undefined when the call failed (the log
  // has the reason); never rejects.
  run: (
    ...params: [...ArgsParameter<K>, options?: RunOptions<CommandResult<K>>]
  ) => Promise<CommandResult<K> | undefined>;
};

// One command as a screen uses it: busy while it runs, one in-window log
// entry per call, and the last answer kept.
export function useLoggedCommand<K extends CommandName>(
  name: K,
  { tab, action, describe, outcome, runOnMount = false }: LoggedCommandOptions<CommandResult<K>>,
): LoggedCommand<K> {
  const { addLog } = useLog();
  const [value, setValue] = useState<CommandResult<K> | null>(null);
  // A command that runs on mount is busy from the first render.
  const [busy, setBusy] = useState(runOnMount);

  // The call itself; whoever starts it has set busy.
  const call = useCallback(
    async (args?: CommandArgs<K>, options: RunOptions<CommandResult<K>> = {}) => {
      try {
        // An answer is never undefined: it is JSON.
        const answer = await loggedCall(
          addLog,
          tab,
          options.action ?? action,
          () => callCommand(name, ...([args] as ArgsParameter<K>)),
          options.describe ?? describe,
          outcome,
        ).catch(() => undefined);
        if (answer === undefined) return undefined;
        setValue(answer);
        await options.followUp?.(answer);
        return answer;
      } finally {
        setBusy(false);
      }
    },
    [addLog, name, tab, action, describe, outcome],
  );

  const run = useCallback(
    (args?: CommandArgs<K>, options?: RunOptions<CommandResult<K>>) => {
      setBusy(true);
      return call(args, options);
    },
    [call],
  );

  useEffect(() => {
    if (runOnMount) void call();
  }, [runOnMount, call]);

  // The declared type keeps a command's required arguments required;
  // TypeScript cannot relate its conditional tuple to this implementation.
  return { value, busy, run: run as unknown as LoggedCommand<K>['run'] };
}
