import { useCallback, useState } from 'react';
import type { RestoreStep, UndoRecord } from '../bridge/records';
import { useI18n } from '../i18n';
import { restoreCancelled } from '../lib/cancelled-text';
import { closesUndo, undoDetail, undoText } from '../lib/undo-text';
import { useLoggedCommand, type LoggedCommand } from '../log/use-logged-command';
import { StepsList } from './steps-list';

const recordDetail = (record: UndoRecord | null) =>
  record ? `есть: ${record.before}, ${record.saved_at}` : 'отменять нечего';

export type Undo = {
  // What the last repair changed, as load_undo answered; null: nothing to undo.
  loading: LoggedCommand<'load_undo'>;
  busy: boolean;
  // The steps of the undo made on this screen, until the next repair.
  steps: RestoreStep[] | null;
  // Undoes, then runs `refresh` while still busy.
  run: (refresh: () => Promise<unknown>) => Promise<void>;
  // A new repair makes the steps of an earlier undo old news.
  forget: () => void;
};

// Undo of the last repair as a tab uses it: the record read when the tab
// opens (and again after each repair), and the undo itself.
export function useUndo(tab: string): Undo {
  const loading = useLoggedCommand('load_undo', {
    tab,
    action: 'Что можно отменить',
    describe: recordDetail,
    runOnMount: true,
  });
  const undoing = useLoggedCommand('undo_last_repair', {
    tab,
    action: 'Отменить последнее исправление',
    describe: undoDetail,
    outcome: (steps) => (restoreCancelled(steps) ? 'cancelled' : 'ok'),
  });
  const [steps, setSteps] = useState<RestoreStep[] | null>(null);
  const { run: undo } = undoing;
  const run = useCallback(
    async (refresh: () => Promise<unknown>) => {
      await undo(undefined, {
        followUp: async (answer) => {
          setSteps(answer);
          await refresh();
        },
      });
    },
    [undo],
  );
  const forget = useCallback(() => setSteps(null), []);
  return { loading, busy: undoing.busy, steps, run, forget };
}

// The offer to undo the last repair, saying what it puts back and when that
// repair was; after an undo, its steps and what it cannot bring back.
export function UndoCard({
  undo,
  disabled,
  refresh,
}: {
  undo: Undo;
  disabled: boolean;
  refresh: () => Promise<unknown>;
}) {
  const { t, lang } = useI18n();
  const record = undo.loading.value;
  const { steps } = undo;
  if (!record && !steps) return null;
  const text = record ? undoText(record, t, lang) : null;
  return (
    <>
      {text && (
        <section className="card undo-offer">
          <h3 className="caption">{t('undoTitle')}</h3>
          <p>{text.head}</p>
          {text.lines.map((line) => (
            <p key={line} className="hint">
              {line}
            </p>
          ))}
          {!steps && <p className="hint">{t('undoNotBack')}</p>}
          <div className="row undo-row">
            <button
              type="button"
              className="secondary"
              disabled={disabled || undo.busy}
              onClick={() => void undo.run(refresh)}
            >
              {undo.busy ? t('undoing') : t('undoBtn')}
            </button>
          </div>
        </section>
      )}
      {steps && (
        <section className="card undo-progress">
          <h3 className="caption">{t('undoProgress')}</h3>
          <StepsList steps={steps.filter((s) => !closesUndo(s))} />
          <p className="hint">{t('undoNotBack')}</p>
        </section>
      )}
    </>
  );
}
