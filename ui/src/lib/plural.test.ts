import { describe, expect, test } from 'vitest';
import { plural } from './plural';

// A noun with a form for every category some language of ours picks.
const ERRORS = {
  ru: 'one {# ошибка} few {# ошибки} many {# ошибок} other {# ошибки}',
  uk: 'one {# помилка} few {# помилки} many {# помилок} other {# помилки}',
  en: 'one {# error} other {# errors}',
  zh: 'other {# 个错误}',
} as const;

describe('a number with its noun', () => {
  test.each([
    { lang: 'ru', forms: ['0 ошибок', '1 ошибка', '2 ошибки', '5 ошибок', '21 ошибка', '101 ошибка'] },
    { lang: 'uk', forms: ['0 помилок', '1 помилка', '2 помилки', '5 помилок', '21 помилка', '101 помилка'] },
    { lang: 'en', forms: ['0 errors', '1 error', '2 errors', '5 errors', '21 errors', '101 errors'] },
    { lang: 'zh', forms: ['0 个错误', '1 个错误', '2 个错误', '5 个错误', '21 个错误', '101 个错误'] },
  ] as const)('$lang', ({ lang, forms }) => {
    expect([0, 1, 2, 5, 21, 101].map((n) => plural(ERRORS[lang], n, lang))).toEqual(forms);
  });

  test('a category the text lacks falls back to "other"; a text without forms stays', () => {
    expect(plural('other {# 个}', 1, 'ru')).toBe('1 个');
    expect(plural('plain', 3, 'en')).toBe('plain');
  });
});
