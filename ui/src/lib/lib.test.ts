import { describe, expect, test } from 'vitest';
import type { InternetCheck, InternetStepId, RestoreStep } from '../bridge/records';
import { translate, type MessageKey } from '../i18n';
import { cancelledText, doneWithoutPassword, restoreCancelled } from './cancelled-text';
import { fillIn } from './fill-in';
import { errorText, failureText } from './error-text';
import { fixDetail } from './fix-action';
import { internetDetail, internetLine } from './internet-text';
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

test('reports end with the promotional line', () => {
  expect(reportWithPromo('R', 'P')).toBe('R\n\n— P');
});

test('failures become text', () => {
  expect(errorText(new Error('boom'))).toBe('boom');
  expect(errorText('plain')).toBe('plain');
  expect(errorText(42)).toBe('42');
});

// A step's failure: the back end's English detail, and its code if it sends one.
type Failure = string | { detail: string; detail_code: string };

// A check whose steps fail as given, the others pass.
function internetCheck(failing: Partial<Record<InternetStepId, Failure>>): InternetCheck {
  const steps = (['route', 'dns', 'http'] as const).map((id) => {
    const failure = failing[id];
    const step = typeof failure === 'string' ? { detail: failure } : failure;
    return { id, ok: failure === undefined, detail: `${id} fine`, ...step };
  });
  const first = steps.find((s) => !s.ok);
  return { online: first === undefined, first_failure: first?.id ?? null, steps };
}

describe('internet line', () => {
  const t = (key: MessageKey) => translate('en', key);
  const noLink = 'no default route: this Mac has no network link';
  const noDns = 'captive.apple.com could not be resolved: DNS does not answer';
  const noConnection = 'no connection could be made (through the SOCKS proxy 127.0.0.1:1080)';
  const portalText = 'another page answered: a login page (hotel, airport, café Wi-Fi) is in the way';
  const portal = { detail: portalText, detail_code: 'login_page' };
  const portalReason = t('inetLoginPage');

  test.each([
    { name: 'online', failing: {}, again: false, head: 'internetWorks', reason: null, advice: null },
    { name: 'online after a repair', failing: {}, again: true, head: 'internetWorksAgain', reason: null, advice: null },
    {
      name: 'no network link, everything after it failing too',
      failing: { route: noLink, dns: noDns, http: noConnection },
      again: false,
      head: 'internetNone',
      reason: 'internetNoLink',
      advice: 'internetAdviceLink',
    },
    {
      name: 'no network link after a repair: still check the Wi-Fi',
      failing: { route: noLink },
      again: true,
      head: 'internetStillNone',
      reason: 'internetNoLink',
      advice: 'internetAdviceLink',
    },
    {
      name: 'DNS does not answer',
      failing: { dns: noDns, http: noConnection },
      again: false,
      head: 'internetNone',
      reason: 'internetNoDns',
      advice: 'internetAdviceDns',
    },
    {
      name: 'DNS does not answer after a repair: no second repair advised',
      failing: { dns: noDns },
      again: true,
      head: 'internetStillNone',
      reason: 'internetNoDns',
      advice: 'internetAdviceStill',
    },
    {
      name: 'no connection',
      failing: { http: noConnection },
      again: false,
      head: 'internetNone',
      reason: 'internetNoAnswer',
      advice: 'internetAdviceRestore',
    },
    {
      name: 'no connection after a repair',
      failing: { http: noConnection },
      again: true,
      head: 'internetStillNone',
      reason: 'internetNoAnswer',
      advice: 'internetAdviceStill',
    },
    {
      name: 'a Wi-Fi login page',
      failing: { http: portal },
      again: false,
      head: 'internetNone',
      reason: 'internetLoginPage',
      advice: 'internetAdviceLogin',
      detail: portalReason,
    },
    {
      // Only the code tells a login page: the back end's wording does not.
      name: 'a detail that speaks of a login page, without the code',
      failing: { http: portalText },
      again: false,
      head: 'internetNone',
      reason: 'internetNoAnswer',
      advice: 'internetAdviceRestore',
    },
    {
      name: 'a Wi-Fi login page after a repair: still log in',
      failing: { http: portal },
      again: true,
      head: 'internetStillNone',
      reason: 'internetLoginPage',
      advice: 'internetAdviceLogin',
      detail: portalReason,
    },
    {
      name: 'the first failure decides over a later login page',
      failing: { dns: noDns, http: portal },
      again: false,
      head: 'internetNone',
      reason: 'internetNoDns',
      advice: 'internetAdviceDns',
    },
  ])('$name', ({ failing, again, head, reason, advice, detail }) => {
    const check = internetCheck(failing);
    const first = check.steps.find((s) => !s.ok);
    expect(internetLine(check, again, t)).toEqual({
      ok: reason === null,
      text: reason === null ? t(head as MessageKey) : `${t(head as MessageKey)}: ${t(reason as MessageKey)}`,
      advice: advice === null ? null : t(advice as MessageKey),
      // The failing step's own detail, unless its code is worded.
      detail: detail ?? first?.detail ?? null,
      scoped: null,
    });
  });

  test("proxies of one connection or domain are said as not the check's way out", () => {
    const zh = (key: MessageKey) => translate('zh', key);
    const check = {
      ...internetCheck({}),
      scoped_proxies: [
        {
          scope: 'en0',
          kind: 'interface' as const,
          web: '10.0.0.9:3128',
          secure_web: null,
          socks: '127.0.0.1:1080',
          auto_config: false,
        },
        { scope: 'corp.example', kind: 'domain' as const, web: null, secure_web: null, socks: null, auto_config: true },
      ],
    };
    expect(internetLine(check, false, (key) => translate('en', key)).scoped).toBe(
      'Set for one connection or domain only, so the check did not use it: en0 (web proxy 10.0.0.9:3128, SOCKS proxy 127.0.0.1:1080); corp.example (automatic configuration).',
    );
    expect(internetLine(check, false, zh).scoped).toBe(
      '仅为某个连接或域设置的代理，因此检查没有经过它：en0（网页代理 10.0.0.9:3128、SOCKS 代理 127.0.0.1:1080）；corp.example（自动配置）。',
    );
  });

  test('an offline answer that names no failure still gets the failing step', () => {
    const check = { ...internetCheck({ http: portal }), first_failure: null };
    expect(internetLine(check, false, t)).toMatchObject({
      text: `${t('internetNone')}: ${t('internetLoginPage')}`,
      detail: portalReason,
    });
  });

  test('a reason named by its code is worded in the language, with the way out', () => {
    const zh = (key: MessageKey) => translate('zh', key);
    const check = internetCheck({ http: 'some other words' });
    check.steps[2] = { ...check.steps[2], detail_code: 'login_page', proxy_kind: 'auto_config' };
    expect(internetLine(check, false, zh)).toMatchObject({
      text: `${zh('internetNone')}：${zh('internetLoginPage')}`,
      detail: `${zh('inetLoginPage')}（${zh('inetViaAutoConfig')}）`,
    });
  });

  // The failing step by its reason, never by its id.
  test('log details', () => {
    expect(internetDetail(internetCheck({}), t)).toBe('online: yes');
    expect(internetDetail(internetCheck({ dns: noDns, http: noConnection }), t)).toBe(
      `online: no; first failure: ${noDns}`,
    );
    const coded = internetCheck({ dns: noDns });
    coded.steps[1] = { ...coded.steps[1], detail_code: 'not_resolved' };
    expect(internetDetail(coded, t)).toBe(`online: no; first failure: ${t('inetNotResolved')}`);
  });
});

describe('a cancelled password window', () => {
  const step = (id: string, label: string, ok = true): RestoreStep => ({ id, label, ok, detail: ok ? 'ok' : 'boom' });
  const held = (id: string): RestoreStep => ({
    id,
    label: id,
    ok: false,
    detail: 'admin authorization failed/cancelled: User canceled. (-128)',
    detail_code: 'prompt_cancelled',
  });
  const t = (key: MessageKey) => translate('en', key);

  test.each([
    { name: 'a run that was not cancelled', steps: [step('dns_flush', 'F'), step('route_a', 'R', false)], done: null },
    {
      name: 'each kind once, in order, the failed and the held back left out',
      steps: [
        step('dns_reset', 'DNS (Wi-Fi)'),
        step('dns_reset', 'DNS (Ethernet)'),
        step('dns_flush', 'F', false),
        held('mdns_restart'),
        held('route_a'),
        step('proxy_reset', 'P (Wi-Fi)'),
      ],
      done: ['DNS settings reset', 'proxies turned off'],
    },
    {
      name: 'settings brought back from the restore point are named as such',
      steps: [step('dns_restore', 'DNS'), held('route_a'), step('proxy_restore', 'P')],
      done: ['DNS settings brought back', 'proxy settings brought back'],
    },
    {
      name: 'a step of an unknown kind keeps its label',
      steps: [step('new_step', 'Новый шаг'), held('pf_flush')],
      done: ['Новый шаг'],
    },
    { name: 'nothing ran without the password', steps: [held('route_a')], done: [] },
  ])('$name', ({ steps, done }) => {
    expect(restoreCancelled(steps)).toBe(done !== null);
    if (done !== null) expect(doneWithoutPassword(steps, t)).toEqual(done);
  });

  test.each([
    {
      lang: 'en' as const,
      done: ['a', 'b'],
      line: 'Done without the password: a, b.',
      again: 'press "Restore network" again',
    },
    {
      lang: 'ru' as const,
      done: ['a', 'b'],
      line: 'Без пароля сделано: a, b.',
      again: 'нажмите «Восстановить сеть» ещё раз',
    },
    { lang: 'zh' as const, done: ['a', 'b'], line: '无需密码的部分已完成：a、b。', again: '请再次点击“恢复网络”' },
    { lang: 'uk' as const, done: [], line: null, again: 'натисніть «Відновити мережу» ще раз' },
  ])('the message in $lang', ({ lang, done, line, again }) => {
    const text = cancelledText(done, 'restoreNetworkBtn', (key) => translate(lang, key));
    expect(text.head).toBe(translate(lang, 'promptCancelledHead'));
    expect(text.done).toBe(line);
    expect(text.again).toContain(again);
  });

  test('slots are filled by name; unknown ones stay', () => {
    expect(fillIn('{done} of {total}, {other}', { total: 3, done: 1 })).toBe('1 of 3, {other}');
  });
});

describe('failures in the interface language', () => {
  const en = (key: MessageKey) => translate('en', key);
  test.each([
    { reason: 'Не удалось определить домашнюю папку', text: "Couldn't find your home folder" },
    { reason: 'Не удалось определить папку Документы', text: "Couldn't find your Documents folder" },
    { reason: 'Не удалось определить папку настроек', text: "Couldn't find the folder for the app's settings" },
    {
      reason: 'Permission denied (os error 13)',
      text: 'No permission to write there (Permission denied (os error 13))',
    },
    {
      reason: '/Users/a/Documents: Not a directory (os error 20)',
      text: 'A file stands where a folder should be (/Users/a/Documents: Not a directory (os error 20))',
    },
    // Unknown texts and errors stay as they came.
    { reason: 'Something else (os error 99)', text: 'Something else (os error 99)' },
    { reason: new Error('boom'), text: 'boom' },
  ])('$text', ({ reason, text }) => {
    expect(failureText(reason, en)).toBe(text);
  });

  test('in Chinese, the OS error in full-width brackets', () => {
    expect(failureText('Permission denied (os error 13)', (key) => translate('zh', key))).toBe(
      `${translate('zh', 'errNoPermission')}（Permission denied (os error 13)）`,
    );
  });

  test('an English sentence of the back end is worded too', () => {
    expect(failureText('nothing to undo', (key) => translate('zh', key))).toBe(translate('zh', 'logUndoNothing'));
    expect(translate('zh', 'logUndoNothing')).not.toBe('nothing to undo');
  });
});

// Known outcomes by their code; a tool's own words as they came; an empty
// detail is the log's fixed "ok" or "failed".
test.each([
  { result: { ok: true, detail: 'выгружен немедленно', detail_code: 'unloaded_now' }, text: 'stopped at once' },
  { result: { ok: false, detail: 'timed out', detail_code: 'timed_out' }, text: 'took too long and was stopped' },
  {
    result: { ok: false, detail: 'kill: 4242: No such process', detail_code: 'no_such_process' },
    text: 'the program had already ended',
  },
  {
    result: { ok: false, detail: 'process 813 has ended or now runs another program', detail_code: 'not_signalled' },
    text: 'not done: the program has ended, or its number now belongs to another program',
  },
  {
    result: { ok: true, detail: 'service not found', detail_code: 'already_gone' },
    text: 'already disconnected: macOS no longer lists this connection',
  },
  { result: { ok: false, detail: 'Operation not permitted' }, text: 'Operation not permitted' },
  { result: { ok: false, detail: 'odd', detail_code: 'some_new_code' }, text: 'odd' },
  { result: { ok: true, detail: '' }, text: 'ok' },
  { result: { ok: false, detail: '' }, text: 'failed' },
])('fix detail $result.detail', ({ result, text }) => {
  expect(fixDetail(result, (key) => translate('en', key))).toBe(text);
});
