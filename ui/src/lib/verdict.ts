export type Severity = 'ok' | 'warn' | 'bad' | 'info';

export type Verdict = { severity: Severity; text: string };

const ICONS: Record<Severity, string> = { ok: '🟢', warn: '🟡', bad: '🔴', info: '🔵' };

export function severityIcon(severity: Severity): string {
  return ICONS[severity];
}

// "bad" if any verdict is bad, else "warn" if any warns, else "ok": info
// verdicts never raise the overall severity.
export function overallSeverity(verdicts: readonly Verdict[]): 'ok' | 'warn' | 'bad' {
  if (verdicts.some((v) => v.severity === 'bad')) return 'bad';
  if (verdicts.some((v) => v.severity === 'warn')) return 'warn';
  return 'ok';
}

// Puts the "all fine" verdict first when nothing so far is bad or warns.
export function withOkFirst(verdicts: Verdict[], okText: string): Verdict[] {
  const serious = verdicts.some((v) => v.severity === 'bad' || v.severity === 'warn');
  return serious ? verdicts : [{ severity: 'ok', text: okText }, ...verdicts];
}
