import { useState } from 'react';
import { useI18n } from '../i18n';
import { copyWithFallback } from '../lib/copy';
import { plural } from '../lib/plural';
import { useTimedStatus } from '../lib/use-timed-status';
import { entryMark, formatLog, type LogEntry } from '../log/log-entry';
import { useLog } from '../log/log-provider';

// What ran nothing is marked as what was cancelled: neither OK nor an error.
const LINE_CLASS = { OK: '', ERR: ' log-failed', CANCELLED: ' log-cancelled', 'NOT RUN': ' log-cancelled' } as const;
const lineClass = (e: LogEntry) => `log-line mono${LINE_CLASS[entryMark(e)]}`;

// The strip below the content: collapsed at first; copy and clear beside
// the toggle.
export function LogPanel() {
  const { t, lang } = useI18n();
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
          {errors > 0 && <span className="badge badge-bad">{plural(t('logErrorCount'), errors, lang)}</span>}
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
                [{e.ts}] [<span className="log-tab">{e.tab}</span>] {entryMark(e)} — {e.action}: {e.detail}
              </div>
            ))
          )}
        </div>
      )}
    </section>
  );
}
