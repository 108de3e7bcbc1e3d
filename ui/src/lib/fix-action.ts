import type { MessageKey } from '../i18n';
import { fillIn } from './fill-in';

type T = (key: MessageKey) => string;

// The in-window log action of a fix: "Фикс: kill_pid (4242)".
export function fixAction(fixId: string, t: T, arg?: string): string {
  return fillIn(t('logFix'), { name: arg ? `${fixId} (${arg})` : fixId });
}

// The back end's own words for how a fix went, by their exact text.
const KNOWN: Readonly<Record<string, MessageKey>> = {
  'выгружен немедленно': 'fixUnloadedNow',
  'отключён от будущей загрузки, но может оставаться активным до перезагрузки или официального удаления — macOS не даёт выгрузить этот демон немедленно':
    'fixDisabledOnly',
  'timed out': 'detailTimedOut',
  'had already ended': 'detailAlreadyEnded',
};

// A fix's detail in the interface language where the back end's text is
// known; a tool's own text stays as it is.
export function fixDetail(detail: string, t: T): string {
  return Object.prototype.hasOwnProperty.call(KNOWN, detail) ? t(KNOWN[detail]) : detail;
}
