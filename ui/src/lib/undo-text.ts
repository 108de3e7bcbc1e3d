// What "Undo last repair" will put back, and the steps of repairs and undos
// that this window words itself.
import type { RestoreStep, UndoRecord } from '../bridge/records';
import type { Lang, MessageKey } from '../i18n';
import { fillIn, skippedForPassword } from './cancelled-text';
import { formatWhen } from './when';

type T = (key: MessageKey) => string;

export type UndoText = {
  // Which repair, and when.
  head: string;
  lines: string[];
};

export function undoText(record: UndoRecord, t: T, lang: Lang): UndoText {
  const when = formatWhen(record.saved_at, lang);
  const head = fillIn(t(record.before === 'stop_all' ? 'undoLastStopAll' : 'undoLastRestore'), { when });
  const lines: string[] = [];
  const services = [...new Set(record.settings.map((s) => s.service))];
  if (services.length > 0) lines.push(fillIn(t('undoSettings'), { list: services.join(t('listSeparator')) }));
  if (record.launchd_jobs.length > 0) lines.push(fillIn(t('undoJobs'), { count: record.launchd_jobs.length }));
  return { head, lines };
}

// The step that closes an undo and says what it cannot return; the window
// says that in its own words.
export const closesUndo = (step: RestoreStep) => step.id === 'not_brought_back';

// A step's label in the interface language where this window knows its id;
// the rest keep the back end's label.
export function stepLabel(step: RestoreStep, t: T): string {
  const on = (key: MessageKey, what: string | undefined) => (what ? `${t(key)} (${what})` : t(key));
  if (step.id === 'dns_restore') return on('stepDnsRestore', step.target);
  if (step.id === 'proxy_restore') return on('stepProxyRestore', step.target);
  if (step.id.startsWith('job:')) return on('stepJobBack', step.id.slice('job:'.length));
  if (step.id === 'undo_save') return t('stepUndoSave');
  return step.label;
}

// The in-window log detail of an undo.
export function undoDetail(steps: readonly RestoreStep[]): string {
  const counted = steps.filter((s) => !closesUndo(s));
  const skipped = counted.filter(skippedForPassword).length;
  const failed = counted.filter((s) => !s.ok && !skippedForPassword(s));
  const parts = [`выполнено шагов: ${counted.length - skipped - failed.length}/${counted.length}`];
  if (skipped > 0) parts.push(`окно пароля отменено: не выполнено ${skipped}`);
  if (failed.length > 0) parts.push(`упали: ${failed.map((s) => s.label).join('; ')}`);
  return parts.join('; ');
}
