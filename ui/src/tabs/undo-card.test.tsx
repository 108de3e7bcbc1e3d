import { afterEach, expect, test } from 'vitest';
import type { RestoreStep, UndoRecord } from '../bridge/records';
import { restoreStep, serviceSettings } from '../bridge/sample-records';
import { UndoCard, useUndo } from '../widgets/undo-card';
import { mountTab, type MountedTab } from './tab-fixture';

// The card as a tab holds it; after an undo the tab reads the record again.
function Card() {
  const undo = useUndo('Сеть');
  return <UndoCard undo={undo} disabled={false} refresh={() => undo.loading.run()} />;
}

const settings = (service: string) => serviceSettings(service, { dns_servers: ['10.64.0.1'] });
const daemon = (name: string) => ({
  kind: 'daemon' as const,
  label: name,
  plist: `/Library/LaunchDaemons/${name}.plist`,
  loaded_before: true,
  enabled_before: true,
});
const record = (mark: string, over: Partial<UndoRecord> = {}): UndoRecord => ({
  saved_at: '2026-03-15T12:00:00Z',
  before: 'stop_all',
  settings: [settings('Wi-Fi')],
  launchd_jobs: [],
  root_items: [],
  token: mark.repeat(64),
  ...over,
});
const step = restoreStep;
const changed = [step('plan_changed', { ok: false, detail: 'changed', detail_code: 'plan_changed' })];

let tab: MountedTab;
afterEach(() => tab.unmount());

async function open(records: (UndoRecord | null)[], undos: RestoreStep[][]) {
  tab = await mountTab(<Card />, {
    load_undo: () => records.shift() ?? null,
    undo_last_repair: () => undos.shift(),
  });
  return tab;
}

const UNDO = 'Undo last repair';
const PUT_BACK = 'Put back as it was';
const CHANGED = 'What undo would do has changed since you looked — here is what it would do now.';
const text = (selector: string) => tab.host.querySelector(selector)?.textContent ?? null;

test('undo carries the token of what it showed; when that changed, it runs nothing and asks about the new one', async () => {
  const t = await open(
    [record('a'), record('b', { settings: [settings('Wi-Fi'), settings('Ethernet')] }), null],
    [changed, [step('dns_restore', { target: 'Wi-Fi' })]],
  );
  await t.press(UNDO);
  expect(t.dialog()?.textContent).not.toContain('Ethernet');
  await t.press(PUT_BACK);

  // Read again and asked again, the change said on the card and in the question.
  expect(t.argsOf('load_undo')).toHaveLength(2);
  expect(text('.undo-offer .undo-changed')).toContain(CHANGED);
  expect(t.dialog()?.querySelector('.undo-changed')?.textContent).toContain(CHANGED);
  expect(t.dialog()?.textContent).toContain('DNS for Ethernet');
  expect(t.host.querySelector('.undo-progress')).toBeNull();
  await t.press(PUT_BACK);

  expect(t.argsOf('undo_last_repair')).toEqual([{ undoToken: 'a'.repeat(64) }, { undoToken: 'b'.repeat(64) }]);
  expect(t.dialog()).toBeNull();
  expect(t.host.querySelector('.undo-changed')).toBeNull();
  expect(text('.undo-progress')).toContain('Bringing back DNS settings (Wi-Fi)');
  const undos = t.log().filter((e) => e.action === 'Отменить последнее исправление');
  expect(undos.map(({ ok, notRun, detail }) => ({ ok, notRun, detail }))).toEqual([
    { ok: true, notRun: true, detail: 'not done: something changed on this Mac since you saw the plan' },
    { ok: true, notRun: undefined, detail: 'steps done: 1 of 1' },
  ]);
});

test('a change that leaves nothing to undo is said, and nothing is asked', async () => {
  const t = await open([record('a'), null], [changed]);
  await t.press(UNDO);
  await t.press(PUT_BACK);
  expect(t.dialog()).toBeNull();
  expect(text('.undo-offer')).toContain('now there is nothing left to undo');
  expect([...t.host.querySelectorAll('button')].map((b) => b.textContent)).not.toContain(UNDO);
  expect(t.argsOf('undo_last_repair')).toHaveLength(1);
});

test('an undo that did not finish is offered again with what is left; what it leaves off is said', async () => {
  const vpnd = { label: 'com.example.vpnd', plist: '/Library/LaunchDaemons/com.example.vpnd.plist' };
  const leftOff = [{ kind: 'daemon' as const, ...vpnd, code: 'state_unknown' as const }];
  const first = record('a', { root_items: [daemon('com.example.a'), daemon('com.example.b')], left_off: leftOff });
  const t = await open(
    [first, record('b', { root_items: [daemon('com.example.b')] })],
    [
      [
        step('job:com.example.a'),
        step('job:com.example.b', { ok: false, detail: 'boom' }),
        step('job:com.example.vpnd', { detail_code: 'state_unknown' }),
        step('undo_record_clear', { detail_code: 'record_kept' }),
        step('not_brought_back', { detail_code: 'not_brought_back' }),
      ],
    ],
  );
  const LEFT_OFF = "These start-up items stay off — it couldn't be told whether they were on before the repair";
  expect(text('.undo-offer')).toContain(LEFT_OFF);
  await t.press(UNDO);
  expect(t.dialog()?.querySelector('.undo-left-off')?.textContent).toContain(`${LEFT_OFF}: com.example.vpnd (`);
  await t.press(PUT_BACK);

  const progress = [...t.host.querySelectorAll('.undo-progress .steps li')].map((li) => li.textContent);
  expect(progress).toEqual([
    expect.stringContaining('(com.example.a)'),
    expect.stringContaining('(com.example.b) — boom'),
    expect.stringMatching(/\(com\.example\.vpnd\) — left off: it couldn't be told whether it was on/),
    'OK Clearing what undo no longer needs — kept: not everything could be put back, so undo can be tried again',
  ]);
  const offer = t.host.querySelector('.undo-offer')!;
  expect(offer.querySelector('.undo-unfinished')?.textContent).toContain("The last undo didn't finish");
  expect([...offer.querySelectorAll('.undo-root-items li')].map((li) => li.textContent)).toEqual([
    'com.example.b (/Library/LaunchDaemons/com.example.b.plist)',
  ]);
  expect(offer.textContent).toContain('Still to put back:');
  expect(offer.textContent).not.toContain('Also turns back on');
  await t.press(UNDO);
  expect(t.dialog()?.textContent).toContain('com.example.b');
});
