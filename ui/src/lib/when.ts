import type { Lang } from '../i18n';
import { LOCALES } from '../i18n/locale';

// A moment the back end wrote (RFC 3339) as the interface language writes
// a date and time: "15 марта 2026 г. в 14:05". Named fields rather than
// dateStyle, which the WebKit of macOS 10.13 does not know. A text that is
// not a date stays as it came.
export function formatWhen(moment: string, lang: Lang): string {
  const date = new Date(moment);
  if (Number.isNaN(date.getTime())) return moment;
  return new Intl.DateTimeFormat(LOCALES[lang], {
    year: 'numeric',
    month: 'long',
    day: 'numeric',
    hour: 'numeric',
    minute: '2-digit',
  }).format(date);
}
