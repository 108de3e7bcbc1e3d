import type { InternetCheck } from '../bridge/records';
import { useI18n } from '../i18n';
import { internetLine } from '../lib/internet-text';

// Whether the internet works, in one line at the top of a tab, and why not;
// what to try next is the tab's recommendation, below it. Nothing until a check has run; while one runs,
// the last answer stays under a line that says so.
export function InternetLine({
  check,
  busy,
  afterRepair,
}: {
  check: InternetCheck | null;
  busy: boolean;
  afterRepair: boolean;
}) {
  const { t } = useI18n();
  if (check === null) {
    return busy ? (
      <div className="banner banner-wait internet-line" role="status">
        {t('internetChecking')}
      </div>
    ) : null;
  }
  // A check under way leaves the last answer in view, marked as old.
  const line = internetLine(check, afterRepair, t);
  return (
    <div
      className={`banner ${line.ok ? 'banner-ok' : 'banner-bad'} internet-line${busy ? ' refreshing' : ''}`}
      role="status"
      aria-busy={busy}
    >
      {busy && <p className="progress-line">{t('internetChecking')}</p>}
      <p className="internet-head">{line.text}</p>
      {line.detail && <p className="small-text">{line.detail}</p>}
      {line.scoped && <p className="small-text internet-scoped">{line.scoped}</p>}
    </div>
  );
}

// The one way the window checks the internet: the user presses this.
export function InternetButton({ busy, onClick }: { busy: boolean; onClick: () => void }) {
  const { t } = useI18n();
  return (
    <button type="button" className="secondary" disabled={busy} onClick={onClick}>
      {t('checkInternetBtn')}
    </button>
  );
}
