import { useI18n } from '../i18n';
import type { PlanText } from '../lib/restore-plan';

// A restore's plan in a dialog: the warning first, then what will be done,
// what could not be read for it, then the password prompt. `plan` is null
// while it is being worked out and "failed" when it could not be, which the
// repair's dialog says itself.
export function PlanView({ plan, intro }: { plan: PlanText | 'failed' | null; intro: string }) {
  const { t } = useI18n();
  if (plan === null) return <p className="hint">{t('planPreparing')}</p>;
  if (plan === 'failed') return null;
  return (
    <>
      {plan.warning && (
        <p className="banner banner-warn">
          <span aria-hidden="true">⚠️</span> {plan.warning}
        </p>
      )}
      <p>{intro}</p>
      <ul className="plan-lines">
        {plan.lines.map((line) => (
          <li key={line}>{line}</li>
        ))}
      </ul>
      {plan.unread && <p className="hint plan-unread">{plan.unread}</p>}
      {plan.password && <p className="plan-password">{plan.password}</p>}
    </>
  );
}

// Above a plan that replaces the one the user said yes to.
export function PlanChanged() {
  const { t } = useI18n();
  return (
    <p className="banner banner-warn">
      <span aria-hidden="true">⚠️</span> {t('planChanged')}
    </p>
  );
}

// The Mac changed again after a new plan: the window stopped asking.
export function PlanKeepsChanging() {
  const { t } = useI18n();
  return (
    <p className="banner banner-warn" role="alert">
      <span aria-hidden="true">⚠️</span> {t('planKeepsChanging')}
    </p>
  );
}
