import { describe, expect, test } from 'vitest';
import { errorText } from './error-text';
import { fixAction } from './fix-action';
import { formatList, reportWithPromo } from './report-text';
import { overallSeverity, severityIcon, withOkFirst, type Verdict } from './verdict';
import { webUrl } from './web';

const v = (severity: Verdict['severity']): Verdict => ({ severity, text: severity });

describe('overallSeverity', () => {
  test.each([
    { verdicts: [], overall: 'ok' },
    { verdicts: [v('info'), v('info')], overall: 'ok' },
    { verdicts: [v('ok'), v('warn'), v('info')], overall: 'warn' },
    { verdicts: [v('warn'), v('bad')], overall: 'bad' },
  ])('$overall', ({ verdicts, overall }) => {
    expect(overallSeverity(verdicts)).toBe(overall);
  });

  test('icons', () => {
    expect([severityIcon('ok'), severityIcon('warn'), severityIcon('bad'), severityIcon('info')]).toEqual([
      '🟢',
      '🟡',
      '🔴',
      '🔵',
    ]);
  });

  test('the all-fine verdict goes first only when nothing is bad or warns', () => {
    expect(withOkFirst([v('info')], 'fine')).toEqual([{ severity: 'ok', text: 'fine' }, v('info')]);
    expect(withOkFirst([v('warn'), v('info')], 'fine')).toEqual([v('warn'), v('info')]);
  });
});

describe('webUrl', () => {
  test.each([
    { path: '/', lang: 'ru', url: 'https://k.example/ru' },
    { path: '/', lang: 'en', url: 'https://k.example' },
    { path: '/medic/terms', lang: 'en', url: 'https://k.example/medic/terms' },
    { path: '/medic/terms', lang: 'ru', url: 'https://k.example/ru/medic/terms' },
    { path: 'medic', lang: 'uk', url: 'https://k.example/uk/medic' },
    { path: '', lang: 'zh', url: 'https://k.example/zh' },
  ])('$path in $lang', ({ path, lang, url }) => {
    expect(webUrl(path, lang, 'https://k.example')).toBe(url);
  });
});

test('formatList', () => {
  expect(formatList([])).toBe('  (пусто)');
  expect(formatList(['a', 'b c'])).toBe('  - a\n  - b c');
});

test('fix actions name the argument only when there is one', () => {
  expect(fixAction('kill_pid', '4242')).toBe('Фикс: kill_pid (4242)');
  expect(fixAction('kill_pid', '')).toBe('Фикс: kill_pid');
  expect(fixAction('firewall_on')).toBe('Фикс: firewall_on');
});

test('reports end with the promotional line', () => {
  expect(reportWithPromo('R', 'P')).toBe('R\n\n— P');
});

test('failures become text', () => {
  expect(errorText(new Error('boom'))).toBe('boom');
  expect(errorText('plain')).toBe('plain');
  expect(errorText(42)).toBe('42');
});
