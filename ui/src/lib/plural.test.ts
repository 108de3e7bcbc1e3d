import { describe, expect, test } from 'vitest';
import { LANGUAGES, translate, type MessageKey } from '../i18n';
import { plural } from './plural';

const counted = (lang: (typeof LANGUAGES)[number]['code'], key: MessageKey, n: number) =>
  plural(translate(lang, key), n, lang);

describe('a number with its noun', () => {
  test.each([
    { lang: 'ru', forms: ['0 ошибок', '1 ошибка', '2 ошибки', '5 ошибок', '21 ошибка', '101 ошибка'] },
    { lang: 'uk', forms: ['0 помилок', '1 помилка', '2 помилки', '5 помилок', '21 помилка', '101 помилка'] },
    { lang: 'en', forms: ['0 errors', '1 error', '2 errors', '5 errors', '21 errors', '101 errors'] },
    { lang: 'zh', forms: ['0 个错误', '1 个错误', '2 个错误', '5 个错误', '21 个错误', '101 个错误'] },
  ] as const)('$lang', ({ lang, forms }) => {
    expect([0, 1, 2, 5, 21, 101].map((n) => counted(lang, 'logErrorCount', n))).toEqual(forms);
  });

  test.each([
    { lang: 'ru', n: 1, text: 'все 1 шаг выполнены успешно' },
    { lang: 'ru', n: 14, text: 'все 14 шагов выполнены успешно' },
    { lang: 'ru', n: 22, text: 'все 22 шага выполнены успешно' },
    { lang: 'en', n: 1, text: 'the 1 step went well' },
    { lang: 'en', n: 14, text: 'all 14 steps went well' },
    { lang: 'uk', n: 3, text: 'усі 3 кроки виконано успішно' },
    { lang: 'zh', n: 3, text: '全部 3 个步骤均已成功' },
  ] as const)('steps done: $lang $n', ({ lang, n, text }) => {
    expect(counted(lang, 'logAllDone', n)).toBe(text);
  });

  // Every plural text gives each category its language's rules can pick.
  test.each(LANGUAGES.map(({ code }) => code))('%s has every form it needs', (lang) => {
    const rules = new Intl.PluralRules(lang === 'zh' ? 'zh-CN' : lang);
    const needed = rules.resolvedOptions().pluralCategories;
    for (const key of ['logErrorCount', 'logAllDone'] as const) {
      const text = translate(lang, key);
      expect(needed.filter((category) => !new RegExp(`\\b${category}\\s*\\{`).test(text))).toEqual([]);
    }
  });

  test('a category the text lacks falls back to "other"; a text without forms stays', () => {
    expect(plural('other {# 个}', 1, 'ru')).toBe('1 个');
    expect(plural('plain', 3, 'en')).toBe('plain');
  });
});
