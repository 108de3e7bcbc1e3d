import type { Lang } from './index';

// The locale each interface language writes numbers, dates and plurals in;
// never the system's, so that the window speaks one language throughout.
export const LOCALES: Readonly<Record<Lang, string>> = { ru: 'ru-RU', uk: 'uk-UA', en: 'en-US', zh: 'zh-CN' };

// The value of <html lang> for a language.
export const HTML_LANG: Readonly<Record<Lang, string>> = { ru: 'ru', uk: 'uk', en: 'en', zh: 'zh-Hans' };
