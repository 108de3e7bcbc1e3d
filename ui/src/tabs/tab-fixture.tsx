// Test helper: one tab on screen in English (or the main view with several),
// with the log, the shared state of the Mac and the live region around it,
// against a bridge that answers each command from a table and keeps every
// call. The native dialog always answers Yes.
import { act, type ReactNode } from 'react';
import { createRoot } from 'react-dom/client';
import { FixedLanguage } from '../i18n';
import type { LogEntry } from '../log/log-entry';
import { LogProvider, useLog } from '../log/log-provider';
import { MacStateProvider } from '../state/provider';
import { Announcer } from '../widgets/announcer';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

type Args = Record<string, unknown>;
export type Answers = Readonly<Record<string, (args: Args) => unknown>>;

export type MountedTab = {
  host: HTMLElement;
  calls: { name: string; args: Args }[];
  // The arguments of each call of one command, in order.
  argsOf: (name: string) => Args[];
  // The in-window log as it stands.
  log: () => LogEntry[];
  // The open in-window dialog, if any.
  dialog: () => HTMLElement | null;
  // Presses the button with exactly this text (in the dialog when one is
  // open, never in a hidden tab) and lets everything that follows land.
  press: (text: string) => Promise<void>;
  // Lets answers given meanwhile, and the work each starts, land.
  settle: () => Promise<void>;
  unmount: () => void;
};

// Lets pending answers, and the work each starts, land.
async function settle() {
  for (let i = 0; i < 10; i++) {
    await act(async () => {
      await new Promise((resolve) => setTimeout(resolve, 0));
    });
  }
}

export async function mountTab(tab: ReactNode, answers: Answers): Promise<MountedTab> {
  const calls: MountedTab['calls'] = [];
  window.__medic = {
    invoke: async (name, args) => {
      calls.push({ name, args: args as Args });
      const answer = answers[name];
      if (!answer) throw `no answer for ${name}`;
      return answer(args as Args);
    },
    dialog: async () => 'Yes',
    clipboard: async () => undefined,
  };
  let entries: LogEntry[] = [];
  function LogProbe() {
    entries = useLog().entries;
    return null;
  }
  const host = document.createElement('div');
  document.body.append(host);
  const root = createRoot(host);
  act(() =>
    root.render(
      <FixedLanguage lang="en">
        <LogProvider>
          <Announcer>
            <MacStateProvider>{tab}</MacStateProvider>
            <LogProbe />
          </Announcer>
        </LogProvider>
      </FixedLanguage>,
    ),
  );
  await settle();
  const dialog = () => host.querySelector<HTMLElement>('[role="dialog"]');
  return {
    host,
    calls,
    argsOf: (name) => calls.filter((call) => call.name === name).map((call) => call.args),
    log: () => entries,
    dialog,
    press: async (text) => {
      const buttons = [...(dialog() ?? host).querySelectorAll('button')];
      const button = buttons.find((b) => b.textContent === text && !b.closest('[hidden]'));
      if (!button) throw new Error(`no button "${text}"`);
      act(() => button.click());
      await settle();
    },
    settle,
    unmount: () => {
      act(() => root.unmount());
      host.remove();
      delete window.__medic;
    },
  };
}
