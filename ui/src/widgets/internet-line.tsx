import type { InternetCheck } from '../bridge/records';
import { useI18n } from '../i18n';
import { internetLine } from '../lib/internet-text';

// Whether the internet works, in one line at the top of a tab, with what to
// try next when it does not. Nothing until a check has run.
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
  if (busy) {
    return (
      <div className="banner banner-wait internet-line" role="status">
        {t('internetChecking')}
      </div>
    );
  }
  if (check === null) return null;
  const line = internetLine(check, afterRepair, t);
  return (
    <div className={`banner ${line.ok ? 'banner-ok' : 'banner-bad'} internet-line`} role="status">
      <p className="internet-head">{line.text}</p>
      {line.advice && <p>{line.advice}</p>}
      {line.detail && <p className="small-text">{line.detail}</p>}
    </div>
  );
}
