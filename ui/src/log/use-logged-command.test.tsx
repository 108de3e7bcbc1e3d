import { act } from 'react';
import { createRoot } from 'react-dom/client';
import { afterEach, expect, test, vi } from 'vitest';
import type { VpnScan } from '../bridge/records';
import { FixedLanguage } from '../i18n';
import type { LogEntry, LogOutcome } from './log-entry';
import { LogProvider, useLog } from './log-provider';
import { useLoggedCommand, type LoggedCommand, type LoggedCommandOptions } from './use-logged-command';

(globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;

const scan = (active: boolean): VpnScan => ({ traces: [], any_active: active });
const activeDetail = (s: VpnScan) => `активен: ${s.any_active ? 'да' : 'нет'}`;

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

const cleanups: (() => void)[] = [];
afterEach(() => {
  cleanups.splice(0).forEach((cleanup) => cleanup());
  delete window.__medic;
});

// Renders the hook inside a log; `seen` always holds the latest render.
function mount(options: LoggedCommandOptions<VpnScan>) {
  const seen = {} as { command: LoggedCommand<'scan_vpn'>; entries: LogEntry[] };
  function Probe() {
    seen.command = useLoggedCommand('scan_vpn', options);
    seen.entries = useLog().entries;
    return null;
  }
  const root = createRoot(document.createElement('div'));
  act(() =>
    root.render(
      <FixedLanguage lang="ru">
        <LogProvider>
          <Probe />
        </LogProvider>
      </FixedLanguage>,
    ),
  );
  cleanups.push(() => act(() => root.unmount()));
  return seen;
}

const entries = (seen: { entries: LogEntry[] }) =>
  seen.entries.map(({ tab, action, ok, cancelled, notRun, detail }) => ({
    tab,
    action,
    ok,
    ...(cancelled === undefined ? {} : { cancelled }),
    ...(notRun === undefined ? {} : { notRun }),
    detail,
  }));

test('runs on mount, logs each call once and keeps the last answer when a later call fails', async () => {
  const bridge = fakeBridge();
  const seen = mount({ tab: 'VPN', action: 'Найти все VPN', describe: activeDetail, runOnMount: true });
  expect(bridge.invoke).toHaveBeenCalledTimes(1);
  expect(bridge.invoke).toHaveBeenCalledWith('scan_vpn', {});
  expect(seen.command.busy).toBe(true);
  await bridge.answer(scan(true));
  expect(seen.command).toMatchObject({ busy: false, value: scan(true) });

  let second: Promise<VpnScan | undefined> | undefined;
  act(() => {
    second = seen.command.run();
  });
  expect(seen.command.busy).toBe(true);
  await bridge.fail('нет ответа');
  await expect(second).resolves.toBeUndefined();
  expect(seen.command).toMatchObject({ busy: false, value: scan(true) });
  expect(entries(seen)).toEqual([
    { tab: 'VPN', action: 'Найти все VPN', ok: true, detail: 'активен: да' },
    { tab: 'VPN', action: 'Найти все VPN', ok: false, detail: 'нет ответа' },
  ]);
});

test('a call logs under its own action and stays busy through its follow-up', async () => {
  const bridge = fakeBridge();
  const seen = mount({ tab: 'VPN', action: 'Найти все VPN', describe: () => 'unused' });
  expect(bridge.invoke).not.toHaveBeenCalled();
  expect(seen.command.busy).toBe(false);

  let finishFollowUp = () => {};
  const followUp = vi.fn(() => new Promise<void>((resolve) => (finishFollowUp = resolve)));
  let run: Promise<VpnScan | undefined> | undefined;
  act(() => {
    run = seen.command.run(undefined, { action: 'Повторный поиск', describe: activeDetail, followUp });
  });
  await bridge.answer(scan(false));
  expect(followUp).toHaveBeenCalledWith(scan(false));
  expect(seen.command).toMatchObject({ busy: true, value: scan(false) });
  await act(async () => finishFollowUp());
  await expect(run).resolves.toEqual(scan(false));
  expect(seen.command.busy).toBe(false);
  expect(entries(seen)).toEqual([{ tab: 'VPN', action: 'Повторный поиск', ok: true, detail: 'активен: нет' }]);
});

test('an answer that reports a cancelled run, or one that ran nothing, is logged as such, not OK', async () => {
  const bridge = fakeBridge();
  // Here an active scan stands for a run the user cancelled, one with
  // traces but none active for a run that ran nothing.
  const outcome = vi.fn((s: VpnScan): LogOutcome =>
    s.any_active ? 'cancelled' : s.traces.length > 0 ? 'not_run' : 'ok',
  );
  const seen = mount({ tab: 'VPN', action: 'Найти все VPN', describe: activeDetail, outcome });
  const app = { category: 'app' as const, label: 'X.app', detail: '', pid: null, path: null };
  for (const answer of [scan(true), { traces: [app], any_active: false }, scan(false)]) {
    act(() => void seen.command.run());
    await bridge.answer(answer);
  }
  act(() => void seen.command.run());
  await bridge.fail('нет ответа');
  expect(outcome).toHaveBeenCalledTimes(3);
  expect(entries(seen)).toEqual([
    { tab: 'VPN', action: 'Найти все VPN', ok: true, cancelled: true, detail: 'активен: да' },
    { tab: 'VPN', action: 'Найти все VPN', ok: true, notRun: true, detail: 'активен: нет' },
    { tab: 'VPN', action: 'Найти все VPN', ok: true, detail: 'активен: нет' },
    { tab: 'VPN', action: 'Найти все VPN', ok: false, detail: 'нет ответа' },
  ]);
});

test('a partial failure is logged as a failure; a known failure text is worded', async () => {
  const bridge = fakeBridge();
  // Here an active scan stands for a run where some steps failed.
  const outcome = (s: VpnScan): LogOutcome => (s.any_active ? 'failed' : 'ok');
  const seen = mount({ tab: 'VPN', action: 'Найти все VPN', describe: activeDetail, outcome });
  act(() => void seen.command.run());
  await bridge.answer(scan(true));
  act(() => void seen.command.run());
  await bridge.fail('Permission denied (os error 13)');
  expect(entries(seen)).toEqual([
    { tab: 'VPN', action: 'Найти все VPN', ok: false, detail: 'активен: да' },
    {
      tab: 'VPN',
      action: 'Найти все VPN',
      ok: false,
      detail: 'Нет прав на запись в эту папку (Permission denied (os error 13))',
    },
  ]);
});
