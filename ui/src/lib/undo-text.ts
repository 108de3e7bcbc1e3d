// What "Undo last repair" will put back, and the steps of repairs and undos
// that this window words itself.
import type { RestoreStep, UndoLeftOff, UndoRecord, UndoRootDaemon } from '../bridge/records';
import type { Lang, MessageKey } from '../i18n';
import { skippedForPassword } from './cancelled-text';
import { fillIn } from './fill-in';
import { address, dnsLine, planChanged, proxyLine } from './restore-plan';
import { stepDetail, stepLabel } from './step-text';
import { formatWhen } from './when';

type T = (key: MessageKey) => string;

export type UndoText = {
  // Which repair, and when.
  head: string;
  lines: string[];
  // The system daemons it turns back on as administrator, each by its
  // label and file, for the user to see before the password is asked.
  rootItems: string[];
};

// The system daemons, and the names of the DNS rules, undo brings back as
// administrator.
function rootItemsByKind(record: UndoRecord): { daemons: UndoRootDaemon[]; rules: string[] } {
  const daemons: UndoRootDaemon[] = [];
  const rules: string[] = [];
  for (const item of record.root_items) {
    if (item.kind === 'resolver_file') rules.push(item.name);
    else daemons.push(item);
  }
  return { daemons, rules };
}

// A daemon by its label and file, or by its file when it has no label.
const daemonName = ({ label, plist }: { label: string; plist: string }, t: T) =>
  label ? fillIn(t('undoRootItem'), { label, plist }) : plist;

// The system daemons undo leaves off because their state before the repair
// could not be read, in one sentence; null when there are none.
function leftOffLine(leftOff: readonly UndoLeftOff[] | undefined, t: T): string | null {
  if (!leftOff || leftOff.length === 0) return null;
  return fillIn(t('undoLeftOff'), { list: leftOff.map((item) => daemonName(item, t)).join(t('listSeparator')) });
}

export function undoText(record: UndoRecord, t: T, lang: Lang): UndoText {
  const when = formatWhen(record.saved_at, lang);
  const head = fillIn(t(record.before === 'stop_all' ? 'undoLastStopAll' : 'undoLastRestore'), { when });
  const lines: string[] = [];
  const services = [...new Set(record.settings.map((s) => s.service))];
  if (services.length > 0) lines.push(fillIn(t('undoSettings'), { list: services.join(t('listSeparator')) }));
  // The user's own items; a system one comes back only as a root item.
  const own = record.launchd_jobs.filter((job) => job.domain !== 'system').length;
  if (own > 0) lines.push(fillIn(t('undoJobs'), { count: own }));
  const { daemons, rules } = rootItemsByKind(record);
  if (rules.length > 0) lines.push(fillIn(t('undoResolverFiles'), { list: rules.join(t('listSeparator')) }));
  const leftOff = leftOffLine(record.left_off, t);
  if (leftOff) lines.push(leftOff);
  return { head, lines, rootItems: daemons.map((item) => daemonName(item, t)) };
}

// What an undo that did not finish left to put back as administrator, each
// daemon by its label and file and each DNS rule by its name.
export function undoLeftItems(record: UndoRecord, t: T): string[] {
  const { daemons, rules } = rootItemsByKind(record);
  return [...daemons.map((item) => daemonName(item, t)), ...rules];
}

export type UndoPlanText = {
  // What looks like a VPN's leftover among what comes back, said plainly.
  leftovers: string[];
  lines: string[];
  // The one password prompt, when a system item comes back as administrator.
  password: string | null;
  // The system daemons it leaves off, and why.
  leftOff: string | null;
};

// What "Undo last repair" will put back, before anything runs: each
// connection's DNS and proxies as they will be, each start-up item it turns
// back on, and which of it a VPN left behind.
export function undoPlanText(record: UndoRecord, t: T): UndoPlanText {
  const lines: string[] = [];
  for (const sets of record.settings) {
    lines.push(dnsLine(sets.service, sets, t), proxyLine(sets.service, sets, t));
  }
  for (const job of record.launchd_jobs) {
    if (job.domain !== 'system') lines.push(fillIn(t('undoPlanJob'), { name: job.label || job.plist }));
  }
  const { daemons, rules } = rootItemsByKind(record);
  for (const item of daemons) lines.push(fillIn(t('undoPlanJob'), { name: daemonName(item, t) }));
  for (const name of rules) lines.push(fillIn(t('undoPlanResolver'), { name }));
  const leftovers: string[] = [];
  for (const found of record.left_behind ?? []) {
    const sets = record.settings.find((s) => s.service === found.service);
    if (sets && found.proxies.length > 0) {
      const proxies = { web: sets.web_proxy, secure_web: sets.secure_web_proxy, socks: sets.socks_proxy };
      const list = found.proxies.map((kind) => address(proxies[kind])).join(t('listSeparator'));
      leftovers.push(fillIn(t('undoLeftProxy'), { address: list, service: found.service }));
    }
    if (found.dns_servers.length > 0) {
      leftovers.push(
        fillIn(t('undoLeftDns'), { list: found.dns_servers.join(t('listSeparator')), service: found.service }),
      );
    }
  }
  return {
    leftovers,
    lines,
    password: record.root_items.length > 0 ? t('planPassword') : null,
    leftOff: leftOffLine(record.left_off, t),
  };
}

// The step that closes an undo and says what it cannot return; the window
// says that in its own words.
export const closesUndo = (step: RestoreStep) => step.id === 'not_brought_back';

// An undo step that went well without turning its item on, for a word after
// it: the item was on already, stays off as it was before the repair or
// because that could not be read; and the record kept for another try.
const NOTED = new Set(['already_on', 'was_off_before', 'state_unknown', 'record_kept']);
export const undoNote = (step: RestoreStep, t: T): string | null =>
  step.ok && step.detail_code !== undefined && NOTED.has(step.detail_code) ? stepDetail(step, t) : null;

// A put-back failed, so the back end kept what undo needs to try again.
export const undoUnfinished = (steps: readonly RestoreStep[]) =>
  steps.some((s) => s.id === 'undo_record_clear' && s.detail_code === 'record_kept');

// The in-window log detail of an undo.
export function undoDetail(steps: readonly RestoreStep[], t: T): string {
  if (planChanged(steps)) return t('detailPlanChanged');
  const counted = steps.filter((s) => !closesUndo(s));
  const skipped = counted.filter(skippedForPassword).length;
  const failed = counted.filter((s) => !s.ok && !skippedForPassword(s));
  const done = counted.length - skipped - failed.length;
  const parts = [fillIn(t('logUndoDone'), { done, total: counted.length })];
  if (skipped > 0) parts.push(fillIn(t('logUndoSkipped'), { skipped }));
  if (failed.length > 0)
    parts.push(fillIn(t('logUndoFailed'), { list: failed.map((s) => stepLabel(s, t)).join('; ') }));
  return parts.join('; ');
}

// The in-window log detail of what can be undone.
export function undoRecordDetail(record: UndoRecord | null, t: T, lang: Lang): string {
  if (!record) return t('logUndoNothing');
  return undoText(record, t, lang).head;
}
