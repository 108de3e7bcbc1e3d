// Interface languages: the list shown on the Settings tab, the lookup of a
// text by key, and the provider that holds the current language and keeps it
// in the settings file.
import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { callCommand } from '../bridge/call-command';
import { en } from './en';
import { ru, type MessageKey } from './ru';
import { uk } from './uk';
import { zh } from './zh';
import { HTML_LANG } from './locale';

export type { MessageKey } from './ru';

// In the order of the language buttons, each named in its own language.
export const LANGUAGES = [
  { code: 'ru', name: 'Русский' },
  { code: 'uk', name: 'Українська' },
  { code: 'en', name: 'English' },
  { code: 'zh', name: '中文' },
] as const;

export type Lang = (typeof LANGUAGES)[number]['code'];

export const DEFAULT_LANG: Lang = 'ru';

// True for the four codes exactly; anything else read from the settings file
// (another code, an empty text, a non-text) is not a language of ours.
export function isLang(value: unknown): value is Lang {
  return LANGUAGES.some((language) => language.code === value);
}

export type MessageTable = Readonly<Partial<Record<MessageKey, string>>>;
export type MessageTables = Readonly<Record<Lang, MessageTable>>;

export const MESSAGES: MessageTables = { ru, uk, en, zh };

// The text of `key` in `lang`; when that language lacks it, the Russian text;
// when Russian lacks it too, the key itself. Never throws.
export function translate(lang: Lang, key: MessageKey, tables: MessageTables = MESSAGES): string {
  return lookup(tables[lang], key) ?? lookup(tables.ru, key) ?? key;
}

function lookup(table: MessageTable | undefined, key: string): string | undefined {
  // Own properties only, so that a key such as "toString" never finds
  // something inherited from Object.
  if (table === undefined || !Object.prototype.hasOwnProperty.call(table, key)) {
    return undefined;
  }
  const text: unknown = (table as Readonly<Record<string, unknown>>)[key];
  return typeof text === 'string' ? text : undefined;
}

export type I18n = {
  lang: Lang;
  setLang: (lang: Lang) => void;
  t: (key: MessageKey) => string;
};

const I18nContext = createContext<I18n | null>(null);

// The first of the system's languages that is one of ours, by its primary
// subtag ("zh-TW" and "zh-Hans-CN" are Chinese); Russian when none is.
export function systemLanguage(preferred: readonly string[] = navigator.languages ?? []): Lang {
  for (const tag of preferred) {
    const primary = tag.toLowerCase().split(/[-_]/)[0];
    if (isLang(primary)) return primary;
  }
  return DEFAULT_LANG;
}

// Shows nothing until the settings arrive. A user who has accepted the
// documents then gets the stored language; before that the stored one is
// only the default, and the system's language is used. A failed read keeps
// the system's language too.
export function I18nProvider({ children }: { children: ReactNode }) {
  const [lang, setCurrent] = useState<Lang>(() => systemLanguage());
  // Nothing is shown before the language is known, so that the first
  // screen and the first log entries are never in a passing language.
  const [ready, setReady] = useState(false);
  // A language picked before the settings arrive must not be overridden by
  // the stored one.
  const picked = useRef(false);

  useEffect(() => {
    let live = true;
    callCommand('load_settings')
      .then(
        (settings) => {
          if (!live || picked.current || settings?.consent_accepted !== true) return;
          const stored: unknown = settings?.language;
          if (isLang(stored)) setCurrent(stored);
        },
        () => undefined,
      )
      .finally(() => live && setReady(true));
    return () => {
      live = false;
    };
  }, []);

  useEffect(() => {
    document.documentElement.lang = HTML_LANG[lang];
  }, [lang]);

  const setLang = useCallback((next: Lang) => {
    picked.current = true;
    setCurrent(next);
    // The choice stays in effect even when it cannot be saved, so the
    // outcome is of no use here.
    callCommand('set_language', { language: next }).catch(() => undefined);
  }, []);

  const value = useMemo<I18n>(() => ({ lang, setLang, t: (key) => translate(lang, key) }), [lang, setLang]);

  return <I18nContext value={value}>{ready ? children : <div className="blank" />}</I18nContext>;
}

// One language that never changes and touches no settings: for tests of
// parts that need a language around them.
export function FixedLanguage({ lang, children }: { lang: Lang; children: ReactNode }) {
  const value = useMemo<I18n>(() => ({ lang, setLang: () => undefined, t: (key) => translate(lang, key) }), [lang]);
  return <I18nContext value={value}>{children}</I18nContext>;
}

// The current language, its setter and `t`. Throws when used outside
// <I18nProvider>, which is a programming error.
export function useI18n(): I18n {
  const value = useContext(I18nContext);
  if (value === null) {
    throw new Error('useI18n должен вызываться внутри <I18nProvider>');
  }
  return value;
}
