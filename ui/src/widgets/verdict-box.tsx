import { useI18n } from '../i18n';
import { overallSeverity, severityIcon, type Verdict } from '../lib/verdict';

const HEADINGS = { ok: 'verdictOk', warn: 'verdictWarn', bad: 'verdictBad' } as const;
// What each icon means, for those who do not see it.
const SPOKEN = { ok: 'sevOk', warn: 'sevWarn', bad: 'sevBad', info: 'sevInfo' } as const;

export function VerdictBox({ verdicts }: { verdicts: readonly Verdict[] }) {
  const { t } = useI18n();
  if (verdicts.length === 0) return null;
  const overall = overallSeverity(verdicts);
  return (
    <section className={`verdict verdict-${overall}`} role="status" aria-live="polite">
      <p className="verdict-head">
        <span aria-hidden="true">{severityIcon(overall)}</span> {t(HEADINGS[overall])}
      </p>
      <ul>
        {verdicts.map((v, i) => (
          <li key={i}>
            <span aria-hidden="true">{severityIcon(v.severity)}</span>
            <span className="sr-only">{t(SPOKEN[v.severity])}: </span> {v.text}
          </li>
        ))}
      </ul>
    </section>
  );
}
