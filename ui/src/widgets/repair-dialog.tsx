import type { ReactNode } from 'react';
import { useI18n } from '../i18n';
import { failureText } from '../lib/error-text';
import { InWindowDialog } from './in-window-dialog';
import type { PlanState } from './use-repair-question';

// A repair's question with its plan (`children`). Nothing can be confirmed
// while the plan is worked out. When it could not be, the dialog says why
// and offers to ask again, or to run without a plan, which a second
// question confirms before anything runs.
export function RepairDialog({
  question,
  title,
  confirmLabel,
  onConfirm,
  onCancel,
  danger = false,
  children,
}: {
  question: PlanState;
  title: string;
  confirmLabel: string;
  onConfirm: () => void;
  onCancel: () => void;
  danger?: boolean;
  children: ReactNode;
}) {
  const { t } = useI18n();
  const { plan } = question;
  // A question of its own: focus moves into it as into any other.
  if (question.unplanned) {
    return (
      <InWindowDialog
        key="unplanned"
        title={t('planWithoutTitle')}
        confirmLabel={t('planWithoutConfirm')}
        onConfirm={onConfirm}
        onCancel={onCancel}
        danger
      >
        <p>{t('planWithoutText')}</p>
      </InWindowDialog>
    );
  }
  const failed = plan === 'failed';
  return (
    <InWindowDialog
      key="plan"
      title={title}
      // Without a plan, asking again is what is offered first; running
      // without one is the way aside.
      confirmLabel={failed ? t('planRetry') : confirmLabel}
      confirmDisabled={plan === null}
      onConfirm={failed ? () => void question.retry() : onConfirm}
      onCancel={onCancel}
      danger={danger && !failed}
      extra={failed ? { label: t('planRunWithout'), onClick: question.runWithoutPlan } : undefined}
    >
      {children}
      {failed && <PlanFailure failure={question.failure} />}
    </InWindowDialog>
  );
}

// Why there is no plan: plainly, the back end's own sentence in the
// interface language where the window knows it, and the message as it came
// one click away, for whoever helps.
function PlanFailure({ failure }: { failure: string | null }) {
  const { t } = useI18n();
  const worded = failure === null ? null : failureText(failure, t);
  return (
    <div className="plan-failure">
      <p className="warn-text" role="alert">
        {t('planUnavailable')}
      </p>
      {worded !== null && worded !== failure && <p>{worded}</p>}
      <p>{t('planFailedChoice')}</p>
      {failure !== null && failure !== '' && (
        <details className="plan-failure-details">
          <summary>{t('planFailedDetails')}</summary>
          <pre>{failure}</pre>
        </details>
      )}
    </div>
  );
}
