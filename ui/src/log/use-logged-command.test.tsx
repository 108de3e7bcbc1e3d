import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, expect, test, vi } from 'vitest';
import type { NetworkState } from '../bridge/records';
import type { LogEntry } from './log-entry';
import { LogProvider, useLog } from './log-provider';
import { useLoggedCommand, type LoggedCommand, type LoggedCommandOptions } from './use-logged-command';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const state = (healthy: boolean): NetworkState => ({
  dns_servers: [],
  utun_interfaces: [],
  suspicious_routes: [],
  pf_anchors: [],
  vpn_processes: [],
  system_extensions: [],
  proxies: [],
  healthy,
});

// Answers the bridge's calls one at a time, in the order the test settles them.
function fakeBridge() {
  const pending: { resolve: (answer: unknown) => void; reject: (reason: unknown) => void }[] = [];
  const invoke = vi.fn(() => new Promise((resolve, reject) => pending.push({ resolve, reject })));
  window.__medic = { invoke, dialog: vi.fn(), clipboard: vi.fn() };
  const settle = (how: (call: (typeof pending)[number]) => void) =>
    act(async () => {
      how(pending.shift()!);
    });
  return {
    invoke,
    answer: (answer: unknown) => settle((call) => call.resolve(answer)),
    fail: (reason: unknown) => settle((call) => call.reject(reason)),
  };
}

// Renders the hook inside a log; `seen` always holds the latest render.
function mount(options: LoggedCommandOptions<NetworkState>) {
  const seen = {} as { command: LoggedCommand<'diagnose_network'>; entries: LogEntry[] };
  function Probe() {
    seen.command = useLoggedCommand('diagnose_network', options);
    seen.entries = useLog().entries;
    return null;
  }
  const root = createRoot(document.createElement('div'));
  act(() =>
    root.render(
      <LogProvider>
        <Probe />
      </LogProvider>,
    ),
  );
  cleanups.push(() => act(() => root.unmount()));
  return seen;
}

const cleanups: (() => void)[] = [];
afterEach(() => {
  cleanups.splice(0).forEach((cleanup) => cleanup());
  delete window.__medic;
});

const entries = (seen: { entries: LogEntry[] }) =>
  seen.entries.map(({ tab, action, ok, detail }) => ({ tab, action, ok, detail }));
const describeState = (s: NetworkState) => `здорова: ${s.healthy ? 'да' : 'нет'}`;

test('runs on mount, logs each call once and keeps the last answer when a later call fails', async () => {
  const bridge = fakeBridge();
  const seen = mount({ tab: 'Сеть', action: 'Проверить сеть', describe: describeState, runOnMount: true });
  expect(bridge.invoke).toHaveBeenCalledTimes(1);
  expect(bridge.invoke).toHaveBeenCalledWith('diagnose_network', {});
  expect(seen.command.busy).toBe(true);
  await bridge.answer(state(true));
  expect(seen.command).toMatchObject({ busy: false, value: state(true) });

  let second: Promise<NetworkState | undefined> | undefined;
  act(() => {
    second = seen.command.run();
  });
  expect(seen.command.busy).toBe(true);
  await bridge.fail('нет сети');
  await expect(second).resolves.toBeUndefined();
  expect(seen.command).toMatchObject({ busy: false, value: state(true) });
  expect(entries(seen)).toEqual([
    { tab: 'Сеть', action: 'Проверить сеть', ok: true, detail: 'здорова: да' },
    { tab: 'Сеть', action: 'Проверить сеть', ok: false, detail: 'нет сети' },
  ]);
});

test('a call logs under its own action and stays busy through its follow-up', async () => {
  const bridge = fakeBridge();
  const seen = mount({ tab: 'Сеть', action: 'Проверить сеть', describe: () => 'unused' });
  expect(bridge.invoke).not.toHaveBeenCalled();

  let finishFollowUp = () => {};
  const followUp = vi.fn(() => new Promise<void>((resolve) => (finishFollowUp = resolve)));
  let run: Promise<NetworkState | undefined> | undefined;
  act(() => {
    run = seen.command.run(undefined, { action: 'Повторная проверка', describe: describeState, followUp });
  });
  await bridge.answer(state(false));
  expect(followUp).toHaveBeenCalledWith(state(false));
  expect(seen.command).toMatchObject({ busy: true, value: state(false) });
  await act(async () => finishFollowUp());
  await expect(run).resolves.toEqual(state(false));
  expect(seen.command.busy).toBe(false);
  expect(entries(seen)).toEqual([{ tab: 'Сеть', action: 'Повторная проверка', ok: true, detail: 'здорова: нет' }]);
});
