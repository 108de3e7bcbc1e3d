import type { InternetCheck } from '../bridge/records';
import type { MessageKey } from '../i18n';
import { fillIn } from './cancelled-text';

// What keeps the Mac off the internet, as a user would tell it apart.
export type InternetProblem = 'noLink' | 'noDns' | 'noAnswer' | 'loginPage';

// The step that failed first, if any did.
export function failingStep(check: InternetCheck) {
  return check.steps.find((s) => s.id === check.first_failure) ?? check.steps.find((s) => !s.ok);
}

// The first failing step decides; a page other than the check page means a
// Wi-Fi login page is in the way, and the back end then says "login page".
export function internetProblem(check: InternetCheck): InternetProblem | null {
  if (check.online) return null;
  const failed = failingStep(check);
  if (failed?.id === 'route') return 'noLink';
  if (failed?.id === 'dns') return 'noDns';
  return failed && /login page/i.test(failed.detail) ? 'loginPage' : 'noAnswer';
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
  // The failing step's technical text, for whoever helps the user.
  detail: string | null;
};

// The line the tabs show: `afterRepair` for the check that follows a
// repair, whose advice no longer sends the user to the repair just made.
export function internetLine(
  check: InternetCheck,
  afterRepair: boolean,
  t: (key: MessageKey) => string,
): InternetLineText {
  const problem = internetProblem(check);
  if (problem === null) {
    return { ok: true, text: t(afterRepair ? 'internetWorksAgain' : 'internetWorks'), advice: null, detail: null };
  }
  const repairAdvice = problem === 'noDns' || problem === 'noAnswer';
  return {
    ok: false,
    text: `${t(afterRepair ? 'internetStillNone' : 'internetNone')}: ${t(REASON[problem])}`,
    advice: t(afterRepair && repairAdvice ? 'internetAdviceStill' : ADVICE[problem]),
    detail: failingStep(check)?.detail || null,
  };
}

// The in-window log detail of a check.
export function internetDetail(check: InternetCheck, t: (key: MessageKey) => string): string {
  if (check.online) return t('logOnline');
  return fillIn(t('logOffline'), { step: check.first_failure ?? t('logNone') });
}
