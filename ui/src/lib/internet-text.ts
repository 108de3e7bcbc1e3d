import type { InternetCheck, InternetStep } from '../bridge/records';
import type { MessageKey } from '../i18n';
import { fillIn } from './fill-in';
import { ownEntry } from './own-entry';

// What keeps the Mac off the internet, as a user would tell it apart.
export type InternetProblem = 'noLink' | 'noDns' | 'noAnswer' | 'loginPage';

// The step that failed first, if any did.
export function failingStep(check: InternetCheck) {
  return check.steps.find((s) => s.id === check.first_failure) ?? check.steps.find((s) => !s.ok);
}

// The first failing step decides; a page other than the check page means a
// Wi-Fi login page is in the way, which the back end codes as "login_page".
export function internetProblem(check: InternetCheck): InternetProblem | null {
  if (check.online) return null;
  const failed = failingStep(check);
  if (failed?.id === 'route') return 'noLink';
  if (failed?.id === 'dns') return 'noDns';
  return failed?.detail_code === 'login_page' ? 'loginPage' : 'noAnswer';
}

// The reasons of failed steps, by the back end's code.
export const REASON_CODES: Readonly<Record<string, MessageKey>> = {
  no_link: 'inetNoLink',
  not_resolved: 'inetNotResolved',
  proxy_not_resolved: 'inetProxyNotResolved',
  no_connection: 'inetNoConnection',
  no_answer: 'inetNoAnswer',
  closed: 'inetClosed',
  broke: 'inetBroke',
  socks_refused: 'inetSocksRefused',
  fetch_failed: 'inetFetchFailed',
  login_page: 'inetLoginPage',
};

const WAYS: Readonly<Record<NonNullable<InternetStep['proxy_kind']>, MessageKey>> = {
  web: 'inetViaWeb',
  socks: 'inetViaSocks',
  secure_web: 'inetViaSecureWeb',
  auto_config: 'inetViaAutoConfig',
};

// A failed step's reason in the interface language, with the proxy it went
// through; a tool's own text (no code) stays as it came.
export function stepReason(step: InternetStep, t: (key: MessageKey) => string): string {
  const key = ownEntry(REASON_CODES, step.detail_code);
  if (!key) return step.detail;
  const reason = t(key);
  const way = step.proxy_kind && WAYS[step.proxy_kind];
  return way ? fillIn(t('nameNote'), { name: reason, note: fillIn(t(way), { proxy: step.proxy ?? '' }) }) : reason;
}

const REASON: Record<InternetProblem, MessageKey> = {
  noLink: 'internetNoLink',
  noDns: 'internetNoDns',
  noAnswer: 'internetNoAnswer',
  loginPage: 'internetLoginPage',
};

const ADVICE: Record<InternetProblem, MessageKey> = {
  noLink: 'internetAdviceLink',
  noDns: 'internetAdviceDns',
  noAnswer: 'internetAdviceRestore',
  loginPage: 'internetAdviceLogin',
};

export type InternetLineText = {
  ok: boolean;
  text: string;
  advice: string | null;
  // Why the failing step failed, for whoever helps the user.
  detail: string | null;
  // The proxies set for one connection or domain only, which the check
  // did not take: said so that no one wonders why.
  scoped: string | null;
};

function scopedText(check: InternetCheck, t: (key: MessageKey) => string): string | null {
  const sep = t('listSeparator');
  const each = (check.scoped_proxies ?? []).map((set) => {
    const ways: string[] = [];
    if (set.web) ways.push(fillIn(t('planProxyWeb'), { address: set.web }));
    if (set.secure_web) ways.push(fillIn(t('planProxySecure'), { address: set.secure_web }));
    if (set.socks) ways.push(fillIn(t('planProxySocks'), { address: set.socks }));
    if (set.auto_config) ways.push(t('inetScopedAuto'));
    return fillIn(t('nameNote'), { name: set.scope, note: ways.join(sep) });
  });
  return each.length > 0 ? fillIn(t('inetScopedProxies'), { list: each.join(t('groupSeparator')) }) : null;
}

function technical(check: InternetCheck, t: (key: MessageKey) => string): string | null {
  const failed = failingStep(check);
  return failed ? stepReason(failed, t) || null : null;
}

// The line the tabs show: `afterRepair` for the check that follows a
// repair, whose advice no longer sends the user to the repair just made.
export function internetLine(
  check: InternetCheck,
  afterRepair: boolean,
  t: (key: MessageKey) => string,
): InternetLineText {
  const problem = internetProblem(check);
  const scoped = scopedText(check, t);
  if (problem === null) {
    return {
      ok: true,
      text: t(afterRepair ? 'internetWorksAgain' : 'internetWorks'),
      advice: null,
      detail: null,
      scoped,
    };
  }
  return {
    ok: false,
    text: fillIn(t('labelValue'), {
      label: t(afterRepair ? 'internetStillNone' : 'internetNone'),
      value: t(REASON[problem]),
    }),
    advice: t(internetAdvice(problem, afterRepair)),
    detail: technical(check, t),
    scoped,
  };
}

// What to try next: a repair just made is never advised again.
export function internetAdvice(problem: InternetProblem, afterRepair: boolean): MessageKey {
  const repairAdvice = problem === 'noDns' || problem === 'noAnswer';
  return afterRepair && repairAdvice ? 'internetAdviceStill' : ADVICE[problem];
}

// The in-window log detail of a check, in the interface language: the
// failing step by its reason, never by its id.
export function internetDetail(check: InternetCheck, t: (key: MessageKey) => string): string {
  if (check.online) return t('logOnline');
  const failed = failingStep(check);
  return failed ? fillIn(t('logOffline'), { step: stepReason(failed, t) }) : t('internetNone');
}
