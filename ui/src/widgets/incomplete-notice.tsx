import { useI18n } from '../i18n';

// A check whose tool printed past the back end's limit read only part of
// it: said once, calmly, beside the result. The command lines are shown as
// they came, for whoever wants to know which tool it was.
export function IncompleteNotice({ tools }: { tools: readonly string[] | undefined }) {
  const { t } = useI18n();
  if (tools === undefined || tools.length === 0) return null;
  return (
    <div className="banner banner-warn incomplete-notice" role="status">
      <p>
        <span aria-hidden="true">⚠️</span> {t('resultIncomplete')}
      </p>
      {tools.map((tool, i) => (
        <p key={i} className="small-text mono">
          {tool}
        </p>
      ))}
    </div>
  );
}
