import { useCallback, useRef, useState } from 'react';
import type { RestoreStep, UndoRecord } from '../bridge/records';
import { useI18n } from '../i18n';
import { stepsOutcome } from '../lib/cancelled-text';
import { outcomeText } from '../lib/outcome-text';
import { planChanged } from '../lib/restore-plan';
import {
  closesUndo,
  undoDetail,
  undoLeftItems,
  undoNote,
  undoPlanText,
  undoRecordDetail,
  undoText,
  undoUnfinished,
} from '../lib/undo-text';
import { ACTION } from '../log/log-words';
import { useLoggedCommand } from '../log/use-logged-command';
import { useChanged } from '../state/provider';
import { useCheck, type Check } from '../state/use-check';
import { useAnnounce } from './announcer';
import { InWindowDialog } from './in-window-dialog';
import { StepsList } from './steps-list';

export type Undo = {
  // What the last repair changed, as load_undo answered, shared by the tabs;
  // null: nothing to undo.
  loading: Check<UndoRecord | null>;
  busy: boolean;
  // The steps of the undo made on this screen, until the next repair.
  steps: RestoreStep[] | null;
  // The last undo ran nothing: what it would do changed since the card
  // showed it. The record has been read again.
  changed: boolean;
  // Undoes what the record with `token` showed, marks what it put back as
  // changed, then runs `refresh` while still busy. When what undo would do
  // changed since, nothing runs and the record is read again; resolves
  // true when there is a new one to ask about.
  run: (token: string | null, refresh: () => Promise<unknown>) => Promise<boolean>;
  // A new repair makes the steps of an earlier undo old news.
  forget: () => void;
};

// An undo that ran nothing is neither a failure nor done.
const undoOutcome = (steps: readonly RestoreStep[]) => (planChanged(steps) ? 'not_run' : stepsOutcome(steps));

// Undo of the last repair as a tab uses it: the record read when the tab
// opens (and again after each repair), and the undo itself.
export function useUndo(tab: string): Undo {
  const { t, lang } = useI18n();
  const announce = useAnnounce();
  const loading = useCheck(
    'undo',
    { tab, action: ACTION.undoWhat, describe: (record) => undoRecordDetail(record, t, lang) },
    { onMount: true },
  );
  const undoing = useLoggedCommand('undo_last_repair', {
    tab,
    action: ACTION.undo,
    describe: (steps) => undoDetail(steps, t),
    outcome: undoOutcome,
  });
  const [steps, setSteps] = useState<RestoreStep[] | null>(null);
  const [outran, setOutran] = useState(false);
  const changed = useChanged();
  const { run: undo } = undoing;
  const { run: reload } = loading;
  const run = useCallback(
    async (token: string | null, refresh: () => Promise<unknown>) => {
      setOutran(false);
      let askAgain = false;
      await undo(
        { undoToken: token },
        {
          followUp: async (answer) => {
            announce(outcomeText(t('undoBtn'), undoOutcome(answer), t));
            if (planChanged(answer)) {
              // Nothing ran, so nothing else is out of date.
              setSteps(null);
              setOutran(true);
              askAgain = Boolean(await reload());
              return;
            }
            setSteps(answer);
            changed({ kind: 'undo' });
            await refresh();
          },
        },
      );
      return askAgain;
    },
    [undo, reload, announce, t, changed],
  );
  const forget = useCallback(() => {
    setSteps(null);
    setOutran(false);
  }, []);
  return { loading, busy: undoing.busy, steps, changed: outran, run, forget };
}

// The offer to undo the last repair, saying what it puts back and when that
// repair was; pressed, the plan of what comes back, nothing run before the
// user says yes; after an undo, its steps and what it cannot bring back.
// `started` hands the tab the button, for focus through the work.
export function UndoCard({
  undo,
  disabled,
  refresh,
  started,
}: {
  undo: Undo;
  disabled: boolean;
  refresh: () => Promise<unknown>;
  started?: (button: HTMLElement | null) => void;
}) {
  const { t, lang } = useI18n();
  const [asking, setAsking] = useState(false);
  const button = useRef<HTMLButtonElement>(null);
  // One from before the last repair would undo something else.
  const record = undo.loading.outOfDate ? null : undo.loading.value;
  const { steps } = undo;
  if (!record && !steps && !undo.changed) return null;
  const text = record ? undoText(record, t, lang) : null;
  const plan = record ? undoPlanText(record, t) : null;
  // An undo that did not finish is offered again, with what is left.
  const left = record && steps && undoUnfinished(steps) ? undoLeftItems(record, t) : null;
  const confirm = async () => {
    if (!record) return;
    setAsking(false);
    started?.(button.current);
    // Asked again, never run again of the window's own accord.
    if (await undo.run(record.token ?? null, refresh)) setAsking(true);
  };
  // Said on the card, where it stays, and atop the question asked again.
  const changedNote = (live: boolean) =>
    undo.changed && (
      <p className="banner banner-warn undo-changed" role={live ? 'status' : undefined}>
        <span aria-hidden="true">⚠️</span> {t(record ? 'undoChanged' : 'undoChangedNone')}
      </p>
    );
  return (
    <>
      {(text || undo.changed) && (
        <section className="card undo-offer">
          <h3 className="caption">{t('undoTitle')}</h3>
          {changedNote(true)}
          {left && (
            <>
              <p className="banner banner-warn undo-unfinished">
                <span aria-hidden="true">⚠️</span> {t('undoUnfinished')}
              </p>
              {left.length > 0 && (
                <>
                  <p className="hint">{t('undoStillLeft')}</p>
                  <ul className="plan-lines hint undo-root-items">
                    {left.map((item) => (
                      <li key={item}>{item}</li>
                    ))}
                  </ul>
                </>
              )}
            </>
          )}
          {text && <p>{text.head}</p>}
          {text?.lines.map((line) => (
            <p key={line} className="hint">
              {line}
            </p>
          ))}
          {text && !left && text.rootItems.length > 0 && (
            <>
              <p className="hint">{t('undoRootItems')}</p>
              <ul className="plan-lines hint undo-root-items">
                {text.rootItems.map((item) => (
                  <li key={item}>{item}</li>
                ))}
              </ul>
            </>
          )}
          {text && !steps && <p className="hint">{t('undoNotBack')}</p>}
          {text && (
            <div className="row undo-row">
              <button
                ref={button}
                type="button"
                className="secondary"
                disabled={disabled || undo.busy}
                onClick={() => setAsking(true)}
              >
                {undo.busy ? t('undoing') : t('undoBtn')}
              </button>
            </div>
          )}
        </section>
      )}
      {asking && plan && (
        <InWindowDialog
          title={t('undoPlanTitle')}
          confirmLabel={t('undoPlanConfirm')}
          onConfirm={() => void confirm()}
          onCancel={() => setAsking(false)}
        >
          {changedNote(false)}
          {plan.leftovers.map((line) => (
            <p key={line} className="banner banner-warn undo-leftover">
              <span aria-hidden="true">⚠️</span> {line}
            </p>
          ))}
          <p>{t('undoPlanIntro')}</p>
          <ul className="plan-lines">
            {plan.lines.map((line) => (
              <li key={line}>{line}</li>
            ))}
          </ul>
          {plan.leftOff && <p className="hint undo-left-off">{plan.leftOff}</p>}
          {plan.password && <p className="plan-password">{plan.password}</p>}
        </InWindowDialog>
      )}
      {steps && (
        <section className="card undo-progress">
          <h3 className="caption">{t('undoProgress')}</h3>
          <StepsList steps={steps.filter((s) => !closesUndo(s))} note={(s) => undoNote(s, t)} />
          <p className="hint">{t('undoNotBack')}</p>
        </section>
      )}
    </>
  );
}
