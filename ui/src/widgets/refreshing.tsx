import type { ReactNode } from 'react';
import { useI18n } from '../i18n';

// While a check or repair runs, a tab keeps its last result on screen: this
// line says what is being done (`doing`; nothing when null).
export function ProgressLine({ doing }: { doing: string | null }) {
  return (
    <p className="progress-line banner banner-wait" role="status" hidden={doing === null}>
      {doing}
    </p>
  );
}

// A result shown while a newer one is being worked out: marked as such,
// never hidden. `refreshing` is false once the new result is in.
export function StaleResult({ refreshing, children }: { refreshing: boolean; children: ReactNode }) {
  const { t } = useI18n();
  return (
    <div className={refreshing ? 'result refreshing' : 'result'} aria-busy={refreshing}>
      {refreshing && <p className="hint">{t('progressRefreshing')}</p>}
      {children}
    </div>
  );
}
