import { act } from 'react';
import { afterEach, describe, expect, test } from 'vitest';
import type { InternetCheck, NetworkState, Plan, RestoreStep } from '../../bridge/records';
import { mountTab, type MountedTab } from '../tab-fixture';
import { NetworkTab } from './network-tab';

const state: NetworkState = {
  dns_servers: ['192.168.1.1'],
  utun_interfaces: [],
  suspicious_routes: [],
  pf_anchors: [],
  vpn_processes: ['4242 /usr/local/bin/tun2socks'],
  system_extensions: [],
  proxies: [],
  healthy: false,
  proxy_settings: [],
  routes: [],
  processes: [{ pid: '4242', program: 'tun2socks', path: '/usr/local/bin/tun2socks', app: null }],
  extensions: [],
  connections: [],
};
const online: InternetCheck = { online: true, first_failure: null, steps: [] };

// A plan that resets DNS on these services, with the token `mark` × 64.
const plan = (mark: string, services: string[], standard_account = false): Plan => ({
  steps: [
    ...services.map((target) => ({ id: 'dns_reset', label: 'DNS', as_root: standard_account, target })),
    { id: 'route_a', label: 'R', as_root: true, found: true },
  ],
  token: mark.repeat(64),
  standard_account,
});
const changed: RestoreStep[] = [
  { id: 'plan_changed', label: 'План', ok: false, detail: 'the Mac changed', detail_code: 'plan_changed' },
];
const done: RestoreStep[] = [{ id: 'route_a', label: 'R', ok: true, detail: 'ok' }];

let tab: MountedTab;
afterEach(() => tab.unmount());

// The Network tab with these plans and restore answers, one per call.
async function open(plans: Plan[], restores: RestoreStep[][]) {
  tab = await mountTab(<NetworkTab />, {
    diagnose_network: () => state,
    check_internet: () => online,
    load_undo: () => null,
    load_snapshot: () => null,
    plan_restore: () => plans.shift(),
    restore_network: () => restores.shift(),
    apply_fix: () => ({ ok: true, detail: '' }),
  });
  return tab;
}

const CHANGED = 'Something changed on this Mac since you looked: here is the new plan.';
const KEEPS_CHANGING = 'The network keeps changing — a VPN may be reconnecting by itself.';
const NOT_RUN = 'not done: something changed on this Mac since you saw the plan';
const restoreEntries = (t: MountedTab) =>
  t
    .log()
    .filter((e) => e.action === 'Восстановить сеть')
    .map(({ ok, notRun, detail }) => ({ ok, notRun, detail }));

describe('a restore whose plan the Mac outran', () => {
  test('the new plan is shown and asked about, and the restore runs with its token', async () => {
    const t = await open([plan('a', ['Wi-Fi']), plan('b', ['Wi-Fi', 'Ethernet'], true)], [changed, done]);
    await t.press('Restore network');
    expect(t.dialog()?.textContent).toContain('for: Wi-Fi.');
    expect(t.dialog()?.textContent).not.toContain(CHANGED);
    await t.press('Restore');

    // Nothing ran: no steps, no failure; the same dialog with the new plan.
    const asked = t.dialog()?.textContent;
    expect(asked).toContain(CHANGED);
    expect(asked).toContain('for: Wi-Fi, Ethernet.');
    expect(asked).toContain("You are not an administrator of this Mac, so macOS will ask once for an administrator's");
    expect(t.host.querySelector('.restore-progress')).toBeNull();
    await t.press('Restore');

    expect(t.dialog()).toBeNull();
    expect(t.host.querySelector('.restore-progress')).not.toBeNull();
    const asks = { daemonProcessName: null, toRestorePoint: false };
    expect(t.argsOf('plan_restore')).toEqual([asks, asks]);
    expect(t.argsOf('restore_network')).toEqual([
      { ...asks, planToken: 'a'.repeat(64) },
      { ...asks, planToken: 'b'.repeat(64) },
    ]);
    expect(restoreEntries(t)).toEqual([
      { ok: true, notRun: true, detail: NOT_RUN },
      { ok: true, notRun: undefined, detail: 'все 1 шаг выполнены успешно' },
    ]);
  });

  test('a second change in a row is said once, and nothing is asked; the next press asks afresh', async () => {
    const t = await open([plan('a', ['Wi-Fi']), plan('b', ['Wi-Fi']), plan('c', ['Wi-Fi'])], [changed, changed]);
    await t.press('Restore network');
    await t.press('Restore');
    await t.press('Restore');

    expect(t.dialog()).toBeNull();
    expect(t.host.textContent).toContain(KEEPS_CHANGING);
    expect(t.host.querySelector('.restore-progress')).toBeNull();
    expect(t.argsOf('plan_restore')).toHaveLength(2);
    expect(restoreEntries(t)).toEqual([
      { ok: true, notRun: true, detail: NOT_RUN },
      { ok: true, notRun: true, detail: NOT_RUN },
    ]);
    expect(t.log().filter((e) => !e.ok)).toEqual([]);

    await t.press('Restore network');
    expect(t.host.textContent).not.toContain(KEEPS_CHANGING);
    expect(t.dialog()?.textContent).not.toContain(CHANGED);
  });
});

// A plan that could not be worked out: nothing runs without one until the
// user has said so twice, and focus stays in the question throughout.
describe('a restore whose plan failed', () => {
  const FAILED = "The steps couldn't be worked out in advance — nothing has been done.";
  const WITHOUT = 'Run without seeing the steps?';
  const asks = { daemonProcessName: null, toRestorePoint: false };
  // A plan that fails with this message, one that never answers, or a plan.
  type Answer = string | 'pending' | Plan;
  test.each([
    {
      name: 'try again, then restore with the new plan',
      plans: ['plan: ifconfig did not start', plan('a', ['Wi-Fi'])] as Answer[],
      presses: ['Try again', 'Restore'],
      restores: [{ ...asks, planToken: 'a'.repeat(64) }],
    },
    {
      name: 'run without a plan, then yes: no token',
      plans: ['plan: ifconfig did not start'] as Answer[],
      presses: ['Run without a plan', 'Run anyway'],
      restores: [asks],
    },
    {
      name: 'run without a plan, then cancel: nothing runs',
      plans: ['plan: ifconfig did not start'] as Answer[],
      presses: ['Run without a plan', 'Cancel'],
      restores: [],
    },
    { name: 'cancel', plans: ['plan: ifconfig did not start'] as Answer[], presses: ['Cancel'], restores: [] },
    {
      name: 'try again while it is worked out: nothing to confirm',
      plans: ['plan: ifconfig did not start', 'pending'] as Answer[],
      presses: ['Try again'],
      restores: [],
      open: 'Working out the steps…',
    },
  ])('$name', async ({ plans, presses, restores, open: stillOpen }) => {
    tab = await mountTab(<NetworkTab />, {
      diagnose_network: () => state,
      load_undo: () => null,
      load_snapshot: () => null,
      plan_restore: () => {
        const answer = plans.shift();
        if (answer === 'pending') return new Promise(() => undefined);
        if (typeof answer === 'string') throw answer;
        return answer;
      },
      restore_network: () => done,
    });
    await tab.press('Restore network');
    const dialog = tab.dialog()!;
    expect(dialog.querySelector('[role="alert"]')?.textContent).toBe(FAILED);
    expect(dialog.querySelector('.plan-failure-details pre')?.textContent).toBe('plan: ifconfig did not start');
    // The repair's own button is not there to press without a plan.
    const labels = () => [...tab.dialog()!.querySelectorAll('button')].map((b) => b.textContent);
    expect(labels()).toEqual(['Cancel', 'Run without a plan', 'Try again']);
    expect(tab.argsOf('restore_network')).toEqual([]);

    for (const text of presses) {
      if (text === 'Run anyway') expect(tab.dialog()?.textContent).toContain(WITHOUT);
      // Pressed from the keyboard: the button had focus.
      const button = [...tab.dialog()!.querySelectorAll('button')].find((b) => b.textContent === text)!;
      act(() => button.focus());
      await tab.press(text);
      const open = tab.dialog();
      if (open) expect(open.contains(document.activeElement)).toBe(true);
    }

    expect(tab.argsOf('restore_network')).toEqual(restores);
    expect(tab.argsOf('plan_restore')).toHaveLength(presses.includes('Try again') ? 2 : 1);
    if (stillOpen) {
      expect(tab.dialog()?.textContent).toContain(stillOpen);
      const restore = [...tab.dialog()!.querySelectorAll('button')].find((b) => b.textContent === 'Restore');
      expect(restore?.disabled).toBe(true);
    } else {
      expect(tab.dialog()).toBeNull();
    }
  });

  test("the back end's own sentence is said in the interface language", async () => {
    tab = await mountTab(<NetworkTab />, {
      diagnose_network: () => state,
      load_undo: () => null,
      load_snapshot: () => null,
      plan_restore: () => {
        throw 'Не удалось определить домашнюю папку';
      },
    });
    await tab.press('Restore network');
    expect(tab.dialog()?.textContent).toContain("Couldn't find your home folder");
    expect(tab.dialog()?.querySelector('.plan-failure-details pre')?.textContent).toBe(
      'Не удалось определить домашнюю папку',
    );
  });
});

test('a plan says what it could not read', async () => {
  const t = await open([{ ...plan('a', ['Wi-Fi']), unread: ['ifconfig -l'] }], []);
  await t.press('Restore network');
  expect(t.dialog()?.querySelector('.plan-unread')?.textContent).toBe(
    "Part of this Mac's state couldn't be read (ifconfig -l) — what depends on it is not in this plan.",
  );
});

test('ending a VPN-like process names the program the line shows', async () => {
  const t = await open([], []);
  await t.press('Kill');
  expect(t.argsOf('apply_fix')).toEqual([{ fixId: 'kill_pid', arg: '4242', program: '/usr/local/bin/tun2socks' }]);
});

// The window sends nothing to the internet of its own accord: opening,
// checking the network and restoring it leave that to the user's press,
// which the restore's result offers as its next step.
test('the internet is checked only when the user presses the button', async () => {
  const t = await open([plan('a', ['Wi-Fi'])], [done]);
  expect(t.calls.map((call) => call.name).sort()).toEqual(['diagnose_network', 'load_snapshot', 'load_undo']);
  await t.press('Check network');
  await t.press('Restore network');
  await t.press('Restore');
  expect(t.argsOf('check_internet')).toEqual([]);
  // The tab's one recommendation, with the button that does it.
  const next = t.host.querySelector('.next-step-banner');
  expect(next?.textContent).toContain('Check whether websites open');
  expect(next?.querySelector('button')?.textContent).toBe('Check the internet');

  await t.press('Check the internet');
  expect(t.argsOf('check_internet')).toHaveLength(1);
  expect(t.host.querySelector('.internet-line')?.textContent).toContain('Internet works again ✓');
  expect(t.host.querySelector('.next-step-banner')?.textContent).not.toContain('Check whether websites open');
  // The log's words are Russian in every language; what the window adds is not.
  expect(t.log().map((e) => [e.tab, e.action, e.detail])).toEqual([
    ['Сеть', 'Что можно отменить', 'nothing to undo'],
    ['Сеть', 'Проверить сеть', 'DNS: 192.168.1.1; utun: 0; подозрительных маршрутов: 0; здорова: нет'],
    ['Сеть', 'Проверить сеть', 'DNS: 192.168.1.1; utun: 0; подозрительных маршрутов: 0; здорова: нет'],
    ['Сеть', 'План восстановления', expect.stringMatching(/^steps: 2; /)],
    ['Сеть', 'Восстановить сеть', 'все 1 шаг выполнены успешно'],
    ['Сеть', 'Повторная проверка после восстановления', 'здорова: нет'],
    ['Сеть', 'Что можно отменить', 'nothing to undo'],
    ['Сеть', 'Проверить интернет', 'online: yes'],
  ]);
});

test('a route already gone is OK and said so', async () => {
  const gone: RestoreStep = {
    id: 'route_a',
    label: 'R',
    ok: true,
    detail: 'not in table',
    detail_code: 'already_gone',
  };
  const t = await open([plan('a', ['Wi-Fi'])], [[gone]]);
  await t.press('Restore network');
  await t.press('Restore');
  const step = t.host.querySelector('.restore-progress .steps li');
  expect(step?.querySelector('.badge-ok')).not.toBeNull();
  expect(step?.textContent).toContain('already gone — nothing to remove');
});

// A program that had already ended is what the user wanted: done, calmly,
// and its row goes at once, before the check that follows has answered.
describe('ending a process that had already ended', () => {
  test.each([
    {
      name: 'no such process',
      fix: { ok: false, detail: 'no such process', detail_code: 'no_such_process' },
      done: 'the program had already ended',
    },
    {
      name: 'already ended, as the administrator found',
      fix: { ok: true, detail: 'process 4242 had already ended', detail_code: 'already_ended' },
      done: 'the program had already ended',
    },
    { name: 'any other failure stays one', fix: { ok: false, detail: 'Operation not permitted' }, done: null },
  ])('$name', async ({ fix, done }) => {
    // The check that follows the fix does not answer while we look.
    const checks = [state];
    tab = await mountTab(<NetworkTab />, {
      diagnose_network: () => checks.shift() ?? new Promise(() => undefined),
      load_undo: () => null,
      load_snapshot: () => null,
      apply_fix: () => fix,
    });
    await tab.press('Kill');
    const entry = tab.log().find((e) => e.action === 'Фикс: kill_pid (4242)');
    expect(entry).toMatchObject({ ok: done !== null, detail: done ?? 'Operation not permitted' });
    expect(tab.host.querySelectorAll('.fix-failed')).toHaveLength(done === null ? 1 : 0);
    const heading = [...tab.host.querySelectorAll('h3')].find((h) => h.textContent?.startsWith('VPN-like processes'));
    expect(heading?.textContent).toBe(done === null ? 'VPN-like processes (1)' : 'VPN-like processes (0)');
    if (done === null) return;
    // Until the new check is in, nothing is judged or saved from the old one.
    expect(tab.argsOf('diagnose_network')).toHaveLength(2);
    expect(tab.host.querySelector('.verdict')).toBeNull();
    const save = [...tab.host.querySelectorAll('button')].find((b) => b.textContent === 'Save to report');
    expect(save?.disabled).toBe(true);
  });
});
