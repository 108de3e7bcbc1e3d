// The window held to the contract the back end prints: every outcome code it
// words is one the back end sends, every code the back end sends is worded,
// and its languages are the back end's.
import { describe, expect, test } from 'vitest';
import contract from '../bridge/contract.json';
import { DEFAULT_LANG, LANGUAGES, MESSAGES } from '../i18n';
import { HTML_LANG, LOCALES } from '../i18n/locale';
import { KNOWN as FIX_CODES } from './fix-action';
import { REASON_CODES } from './internet-text';
import { DETAILS as STEP_CODES } from './step-text';

const TABLES = { 'step-text': STEP_CODES, 'fix-action': FIX_CODES, 'internet-text': REASON_CODES };

// Codes the window words without a table, and where.
const WORDED_ELSEWHERE: Readonly<Record<string, string>> = {
  refused: 'a plan entry the safety check turned down: the plan dialogs say so (restore-plan, vpn-report)',
};

// The source files, tests aside, and the codes each compares a record's
// detail_code or left_alone_code with.
const SOURCES = import.meta.glob<string>(['../**/*.{ts,tsx}', '!../**/*.test.{ts,tsx}'], {
  query: '?raw',
  import: 'default',
  eager: true,
});
const COMPARED = [
  /\b(?:detail_code|left_alone_code)\s*[!=]==?\s*'([^']*)'/g,
  /'([^']*)'\s*[!=]==?\s*[\w.?]*\b(?:detail_code|left_alone_code)\b/g,
];
const compared = Object.entries(SOURCES).flatMap(([file, text]) =>
  COMPARED.flatMap((pattern) => Array.from(text.matchAll(pattern), ([, code]) => ({ file, code }))),
);

const known = new Set(contract.codes);
const has = (table: object, key: string) => Object.prototype.hasOwnProperty.call(table, key);

describe('outcome codes', () => {
  test.each(Object.entries(TABLES))('every code %s words is one the back end sends', (_, table) => {
    expect(Object.keys(table).filter((code) => !known.has(code))).toEqual([]);
  });

  test('every code the window compares a record with is one the back end sends', () => {
    // The scan finds what is there: comparisons of both kinds.
    expect(compared.map(({ code }) => code)).toEqual(expect.arrayContaining(['login_page', 'system_tunnel']));
    expect(compared.filter(({ code }) => !known.has(code))).toEqual([]);
  });

  test('every code the back end sends is worded by the window', () => {
    const worded = (code: string) =>
      has(WORDED_ELSEWHERE, code) || Object.values(TABLES).some((table) => has(table, code));
    expect(contract.codes.filter((code) => !worded(code))).toEqual([]);
    // A code worded without a table is one the window does look for.
    const looked = new Set(compared.map(({ code }) => code));
    expect(Object.keys(WORDED_ELSEWHERE).filter((code) => !looked.has(code))).toEqual([]);
  });
});

describe('languages', () => {
  // In the order the window offers them, Russian, the default, first.
  test("the window's languages are the back end's", () => {
    expect(LANGUAGES.map(({ code }) => code)).toEqual(contract.languages);
    expect(contract.languages[0]).toBe(DEFAULT_LANG);
  });

  test.each(contract.languages)('%s has its texts and its locale', (lang) => {
    for (const table of [MESSAGES, LOCALES, HTML_LANG]) expect(has(table, lang)).toBe(true);
  });
});
