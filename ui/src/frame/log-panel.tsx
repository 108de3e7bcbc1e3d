import { useState } from 'react';
import { useI18n } from '../i18n';
import { copyWithFallback } from '../lib/copy';
import { useTimedStatus } from '../lib/use-timed-status';
import { entryKind, entryMark, formatLog, type LogEntry } from '../log/log-entry';
import { useLog } from '../log/log-provider';

// What ran nothing is coloured as what was cancelled: neither OK nor an error.
const LINE_CLASS = { ok: '', failed: ' log-failed', cancelled: ' log-cancelled' } as const;
const lineClass = (e: LogEntry) => `log-line mono${LINE_CLASS[entryKind(e)]}`;

// The strip below the content: collapsed at first; copy and clear beside
// the toggle. The log's tab names and actions are Russian in every language.
export function LogPanel() {
  const { t } = useI18n();
  const { entries, clear } = useLog();
  const [open, setOpen] = useState(false);
  const [copyStatus, show] = useTimedStatus();
  const errors = entries.filter((e) => !e.ok).length;

  const copy = async () => {
    const text = entries.length === 0 ? t('logEmptyHint') : formatLog(entries);
    show((await copyWithFallback(text)) ? t('copiedLog') : t('copyLogFailed'), 2000);
  };

  return (
    <section className="log-panel" aria-label={t('logTitle')}>
      <div className="log-head">
        <button type="button" className="log-toggle" aria-expanded={open} onClick={() => setOpen(!open)}>
          <span aria-hidden="true">{open ? '▾' : '▸'}</span> {t('logTitle')} ({entries.length})
          {errors > 0 && (
            <span className="badge badge-bad">
              {errors} {t('logErrors')}
            </span>
          )}
        </button>
        <button type="button" className="small secondary" onClick={copy}>
          {copyStatus || t('copyLogBtn')}
        </button>
        <button type="button" className="small secondary" onClick={clear}>
          {t('clearLogBtn')}
        </button>
      </div>
      {open && (
        <div className="log-body" tabIndex={0}>
          {entries.length === 0 ? (
            <p className="hint">{t('logEmptyHint')}</p>
          ) : (
            entries.map((e, i) => (
              <div key={i} className={lineClass(e)}>
                [{e.ts}] [
                <span className="log-tab" lang="ru">
                  {e.tab}
                </span>
                ] {entryMark(e)} — <span lang="ru">{e.action}</span>: {e.detail}
              </div>
            ))
          )}
        </div>
      )}
    </section>
  );
}
