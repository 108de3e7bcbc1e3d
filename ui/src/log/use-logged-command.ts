import { useCallback, useEffect, useRef, useState } from 'react';
import {
  callCommand,
  type ArgsParameter,
  type CommandArgs,
  type CommandName,
  type CommandResult,
} from '../bridge/call-command';
import { useTabWork } from '../lib/tab-scope';
import { useI18n } from '../i18n';
import { failureText } from '../lib/error-text';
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
  // Calls once when the screen is first mounted.
  runOnMount?: boolean;
};

// What one call may do differently: its own log action and detail, and
// further work on the answer during which the command still counts as busy.
export type RunOptions<T> = {
  action?: string;
  describe?: (answer: T) => string;
  followUp?: (answer: T) => Promise<unknown>;
  // Hears what the call failed with, for a caller that says why in place.
  failed?: (reason: unknown) => void;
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
  options: LoggedCommandOptions<CommandResult<K>>,
): LoggedCommand<K> {
  const { addLog } = useLog();
  const { t } = useI18n();
  const begin = useTabWork();
  const { runOnMount = false } = options;
  // The texts follow the interface language, so the options change with it;
  // the latest are read at call time and the call itself stays the same.
  const latest = useRef({ options, t });
  useEffect(() => {
    latest.current = { options, t };
  });
  const [value, setValue] = useState<CommandResult<K> | null>(null);
  // A command that runs on mount is busy from the first render.
  const [busy, setBusy] = useState(runOnMount);

  // The call itself; whoever starts it has set busy.
  const call = useCallback(
    async (args?: CommandArgs<K>, run: RunOptions<CommandResult<K>> = {}) => {
      const { options: current } = latest.current;
      const done = begin();
      // The answer is worded in the language of the moment it arrives.
      const describe = (answer: CommandResult<K>) => (run.describe ?? latest.current.options.describe)(answer);
      try {
        // An answer is never undefined: it is JSON.
        const answer = await loggedCall(
          addLog,
          current.tab,
          run.action ?? current.action,
          () => callCommand(name, ...([args] as ArgsParameter<K>)),
          describe,
          current.outcome,
          (reason) => failureText(reason, latest.current.t),
        ).catch((reason: unknown) => {
          run.failed?.(reason);
          return undefined;
        });
        if (answer === undefined) return undefined;
        setValue(answer);
        await run.followUp?.(answer);
        return answer;
      } finally {
        done();
        setBusy(false);
      }
    },
    [addLog, name, begin],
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
