// A number with its noun in the interface language. A text holds one form
// per plural category, "one {# файл} few {# файла} many {# файлов} other
// {# файла}", and Intl.PluralRules picks the form; "#" is the number.
import type { Lang } from '../i18n';
import { LOCALES } from '../i18n/locale';

const FORM = /(zero|one|two|few|many|other)\s*\{([^}]*)\}/g;

// `forms` is a text of the kind above; a category it lacks falls back to
// "other", and a text with no forms at all is used as it is.
export function plural(forms: string, count: number, lang: Lang): string {
  const table = new Map<string, string>();
  for (const [, category, text] of forms.matchAll(FORM)) table.set(category, text);
  const picked = table.get(new Intl.PluralRules(LOCALES[lang]).select(count)) ?? table.get('other') ?? forms;
  return picked.replace(/#/g, String(count));
}
