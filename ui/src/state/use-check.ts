import { useCallback, useEffect, useRef } from 'react';
import type { CommandName } from '../bridge/call-command';
import type { InternetCheck } from '../bridge/records';
import { useTabVisible, useWhenShown } from '../lib/tab-scope';
import { useLoggedCommand, type LoggedCommandOptions, type RunOptions } from '../log/use-logged-command';
import { outOfDate, type Answers, type CheckName } from './mac-state';
import { useMacStore } from './provider';

const COMMANDS = {
  network: 'diagnose_network',
  vpn: 'scan_vpn',
  security: 'check_security',
  health: 'check_mac_health',
  internet: 'check_internet',
  undo: 'load_undo',
} as const satisfies Record<CheckName, CommandName>;

export type Check<T> = {
  // The last answer, whichever tab asked for it; it may be out of date.
  value: T | null;
  // A repair may have changed the Mac since it was asked for.
  outOfDate: boolean;
  // A check of this kind is under way, from any tab.
  checking: boolean;
  // This tab's own check is under way, with its follow-up work.
  busy: boolean;
  // Resolves with the answer, or undefined when the check failed.
  run: (options?: RunOptions<T>) => Promise<T | undefined>;
};

type Run<T> = (args: undefined, options: RunOptions<T>) => Promise<T | undefined>;

// When a tab checks of its own accord: `whenShown`, each time it is shown
// (`onShown` runs then too); `onMount`, when it first is. Either way it
// checks again when a repair makes the result out of date while the tab is
// in view: once per repair, so a failing check is not repeated.
export type CheckWhen = { whenShown?: boolean; onMount?: boolean; onShown?: () => void };

// One check as a tab uses it: logged under the tab's name, its answer kept
// in the shared state.
export function useCheck<N extends CheckName>(
  check: N,
  log: LoggedCommandOptions<Answers[N]>,
  { whenShown = false, onMount = false, onShown }: CheckWhen = {},
): Check<Answers[N]> {
  const { state, ask, answer, settle } = useMacStore();
  // The command's answer is the check's; TypeScript cannot follow the
  // table from one to the other.
  const logged = useLoggedCommand(
    COMMANDS[check] as 'check_internet',
    log as unknown as LoggedCommandOptions<InternetCheck>,
  );
  const call = logged.run as unknown as Run<Answers[N]>;
  const visible = useTabVisible();
  // The change count up to which a check of this tab answers every repair.
  const handled = useRef(0);

  const run = useCallback(
    async (options: RunOptions<Answers[N]> = {}) => {
      const askedAt = ask(check);
      handled.current = Math.max(handled.current, askedAt);
      try {
        return await call(undefined, {
          ...options,
          followUp: async (value) => {
            answer(check, value, askedAt);
            await options.followUp?.(value);
          },
        });
      } finally {
        settle(check);
      }
    },
    [ask, answer, settle, check, call],
  );

  useWhenShown(() => {
    if (!whenShown) return;
    void run();
    onShown?.();
  });
  useEffect(() => {
    if (onMount) void run();
  }, [onMount, run]);

  const reading = state.readings[check];
  const stale = outOfDate(reading);
  const idle = reading.checking === 0;
  const { changedAt } = reading;
  useEffect(() => {
    if (!(whenShown || onMount) || !visible || !stale || !idle || changedAt <= handled.current) return;
    handled.current = changedAt;
    void run();
  }, [whenShown, onMount, visible, stale, idle, changedAt, run]);

  return {
    value: reading.value as Answers[N] | null,
    outOfDate: stale,
    checking: !idle,
    busy: logged.busy,
    run,
  };
}
