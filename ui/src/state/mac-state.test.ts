import { describe, expect, test } from 'vitest';
import type { StopAllArgs } from '../bridge/call-command';
import type { RestoreStep, StopAllResult } from '../bridge/records';
import { CHECKS, INITIAL, doneSince, outOfDate, reduce, type Action, type Change, type CheckName } from './mac-state';

const ok: RestoreStep = { id: 'dns_flush', label: 'F', ok: true, detail: 'ok' };
const held: RestoreStep = { id: 'route_a', label: 'R', ok: false, detail: 'x', detail_code: 'prompt_cancelled' };
const changedPlan: RestoreStep = {
  id: 'plan_changed',
  label: 'P',
  ok: false,
  detail: 'x',
  detail_code: 'plan_changed',
};

const args: StopAllArgs = {
  daemonPaths: ['/Library/LaunchDaemons/com.example.vpnd.plist', '/Users/me/Library/LaunchAgents/com.example.ui.plist'],
  pids: ['4242', '4250'],
  serviceIds: ['D1B3', 'E2C4'],
  daemonProcessName: null,
};
const stop = (over: Partial<StopAllResult['stop']> = {}, restore = [ok]): StopAllResult => ({
  stop: {
    ok: true,
    detail: '',
    disabled_only: [],
    services_disconnected: 2,
    services_total: 2,
    processes_stopped: 2,
    processes_total: 2,
    agents_stopped: 1,
    agents_total: 1,
    daemons_stopped: 1,
    daemons_total: 1,
    failed: [],
    failed_ids: [],
    cancelled: false,
    ...over,
  },
  restore,
});

// Every check answered once, then the change.
function after(...changes: Change[]) {
  let state = INITIAL;
  for (const check of CHECKS) {
    state = reduce(state, { type: 'answered', check, value: {}, askedAt: 0, takenAt: 1 });
  }
  changes.forEach((change, i) => {
    state = reduce(state, { type: 'changed', change, at: i + 1 });
  });
  return state;
}
const stale = (state: ReturnType<typeof after>) => CHECKS.filter((check) => outOfDate(state.readings[check]));

const fix = (fixId: string, arg: string | null = null): Change => ({ kind: 'fix', fixId, arg });
const REPAIR: CheckName[] = ['network', 'vpn', 'security', 'internet', 'undo'];
const ALL: CheckName[] = ['network', 'vpn', 'security', 'health', 'internet', 'undo'];
// A fix writes nothing for undo to put back.
const FIX: CheckName[] = ['network', 'vpn', 'security', 'health', 'internet'];

describe('what each action makes out of date', () => {
  test.each<{ name: string; change: Change; marked: CheckName[] }>([
    { name: 'a restore', change: { kind: 'restore', steps: [ok] }, marked: REPAIR },
    // What runs as the user ran all the same.
    {
      name: 'a restore cut short by the password window',
      change: { kind: 'restore', steps: [ok, held] },
      marked: REPAIR,
    },
    { name: 'a restore that met a changed Mac', change: { kind: 'restore', steps: [changedPlan] }, marked: [] },
    { name: 'a stop-all', change: { kind: 'stop_all', args, result: stop() }, marked: ALL },
    {
      name: 'a stop-all that met a changed Mac',
      change: { kind: 'stop_all', args, result: stop({ plan_changed: true }, [changedPlan]) },
      marked: [],
    },
    { name: 'an undo', change: { kind: 'undo' }, marked: ALL },
    { name: 'ending a process', change: fix('kill_pid', '4242'), marked: FIX },
    { name: 'turning off a start-up item', change: fix('disable_agent', '/x.plist'), marked: FIX },
    {
      name: 'disconnecting a VPN',
      change: fix('disconnect_vpn', 'D1B3'),
      marked: ['network', 'vpn', 'security', 'internet'],
    },
    { name: 'switching the firewall on', change: fix('firewall_on'), marked: ['security'] },
    { name: 'switching Gatekeeper on', change: fix('gatekeeper_on'), marked: ['security'] },
    { name: 'revealing a file', change: fix('reveal', '/x.plist'), marked: [] },
    { name: 'opening a settings page', change: fix('open_settings', 'x-apple.systempreferences:x'), marked: [] },
    { name: 'a fix this window does not know', change: fix('toString'), marked: [] },
  ])('$name', ({ change, marked }) => {
    expect(stale(after(change))).toEqual(marked);
  });
});

test('a check asked after the change is current; one asked before it, answering late, is not', () => {
  let state = after(fix('kill_pid', '4242'));
  const answer = (askedAt: number): Action => ({ type: 'answered', check: 'network', value: {}, askedAt, takenAt: 2 });
  state = reduce(state, answer(0));
  expect(outOfDate(state.readings.network)).toBe(true);
  state = reduce(state, answer(1));
  expect(outOfDate(state.readings.network)).toBe(false);
  // An older answer arriving after a newer one is not taken.
  expect(reduce(state, answer(0))).toBe(state);
  // Never answered: nothing to be out of date.
  expect(outOfDate(reduce(INITIAL, { type: 'changed', change: fix('kill_pid', '1'), at: 1 }).readings.network)).toBe(
    false,
  );
});

describe('what the window ended, disconnected and turned off', () => {
  test('a stop-all: all it was asked to stop but what failed', () => {
    const failed = ['pid:4250', 'service:E2C4', 'daemon:com.example.vpnd.plist'];
    const state = after({ kind: 'stop_all', args, result: stop({ failed_ids: failed }) });
    expect(doneSince(state, state.readings.network)).toEqual({
      ended: new Set(['4242']),
      disconnected: new Set(['D1B3']),
    });
    expect(state.turnedOff).toEqual(['/Users/me/Library/LaunchAgents/com.example.ui.plist']);
    // A failed agent stays on too.
    expect(
      after({ kind: 'stop_all', args, result: stop({ failed_ids: ['agent:com.example.ui.plist'] }) }).turnedOff,
    ).toEqual(['/Library/LaunchDaemons/com.example.vpnd.plist']);
  });

  test('a result asked for after the change lists what is there itself', () => {
    let state = after(fix('kill_pid', '4242'), fix('disconnect_vpn', 'D1B3'));
    expect(doneSince(state, state.readings.vpn)).toEqual({ ended: new Set(['4242']), disconnected: new Set(['D1B3']) });
    state = reduce(state, { type: 'answered', check: 'vpn', value: {}, askedAt: 1, takenAt: 2 });
    expect(doneSince(state, state.readings.vpn)).toEqual({ ended: new Set(), disconnected: new Set(['D1B3']) });
  });

  // No check says whether an item is loaded: only an undo brings it back.
  test('turned-off items stay off through later checks until an undo', () => {
    let state = after(fix('disable_agent', '/a.plist'), { kind: 'stop_all', args, result: stop() });
    state = reduce(state, { type: 'answered', check: 'security', value: {}, askedAt: 2, takenAt: 2 });
    expect(state.turnedOff).toEqual(['/a.plist', ...args.daemonPaths]);
    expect(reduce(state, { type: 'changed', change: { kind: 'undo' }, at: 3 }).turnedOff).toEqual([]);
  });
});

// "Works again" answers a repair that went through; a cancelled password
// window or an undo repaired nothing a check could speak of.
test.each<{ name: string; change: Change; afterRepair: boolean }>([
  { name: 'a restore', change: { kind: 'restore', steps: [ok] }, afterRepair: true },
  { name: 'a cancelled restore', change: { kind: 'restore', steps: [held] }, afterRepair: false },
  { name: 'a stop-all', change: { kind: 'stop_all', args, result: stop() }, afterRepair: true },
  {
    name: 'a cancelled stop-all',
    change: { kind: 'stop_all', args, result: stop({ cancelled: true }) },
    afterRepair: false,
  },
  { name: 'a restore, then an undo', change: { kind: 'undo' }, afterRepair: false },
])('the next internet check after $name', ({ change, afterRepair }) => {
  let state = after({ kind: 'restore', steps: [ok] }, change);
  state = reduce(state, { type: 'answered', check: 'internet', value: {}, askedAt: 2, takenAt: 3 });
  expect([state.internetAfterRepair, state.repaired]).toEqual([afterRepair, false]);
});
