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

// A result shown while a newer one is being worked out, or one a repair has
// made out of date: marked as such, never hidden. `refreshing` is false once
// the new result is in.
export function StaleResult({
  refreshing,
  outOfDate = false,
  children,
}: {
  refreshing: boolean;
  outOfDate?: boolean;
  children: ReactNode;
}) {
  const { t } = useI18n();
  const old = refreshing || outOfDate;
  return (
    <div className={old ? 'result refreshing' : 'result'} aria-busy={refreshing}>
      {old && <p className="hint">{t(refreshing ? 'progressRefreshing' : 'resultOutOfDate')}</p>}
      {children}
    </div>
  );
}
