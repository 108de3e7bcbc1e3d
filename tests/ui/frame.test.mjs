// The frame as a person sees it, against the real back end.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { openApp } from './harness.mjs';

test('first run: consent screen, continue only with both boxes, then the main view', async (t) => {
  const app = await openApp({ consent: null });
  t.after(() => app.close());
  const { page } = app;
  const next = page.getByRole('button', { name: 'Принять и продолжить' });
  await next.waitFor();
  assert.equal(await next.isDisabled(), true);
  const boxes = page.getByRole('checkbox');
  await boxes.nth(0).check();
  assert.equal(await next.isDisabled(), true);
  await boxes.nth(1).check();
  await next.click();
  await page.getByRole('tab', { name: 'Сеть' }).waitFor();
  assert.deepEqual(await storedSettings(app, (s) => s.consent_accepted), { language: 'ru', consent_accepted: true });
});

// The settings file once `done` holds for it (the writes come one after another).
async function storedSettings(app, done) {
  const file = join(app.settingsDir, 'settings.json');
  let settings = null;
  for (let i = 0; i < 50; i++) {
    settings = existsSync(file) ? JSON.parse(readFileSync(file, 'utf8')) : null;
    if (settings && done(settings)) break;
    await app.page.waitForTimeout(100);
  }
  return settings;
}

// The system's language is offered, in that language, never chosen: the
// first run is Russian whatever it is.
test('first run is Russian whatever the system language; one of ours is offered in its own words', async (t) => {
  for (const { systemLanguage, offer, lang } of [
    { systemLanguage: 'en-GB', offer: 'Switch to English?', lang: 'en' },
    { systemLanguage: 'zh-TW', offer: '切换到中文？', lang: 'zh-Hans' },
    { systemLanguage: 'uk-UA', offer: 'Перейти на українську?', lang: 'uk' },
    { systemLanguage: 'de-DE', offer: null },
  ]) {
    const app = await openApp({ consent: null, systemLanguage });
    t.after(() => app.close());
    const { page } = app;
    await page.getByRole('button', { name: 'Принять и продолжить' }).waitFor();
    assert.equal(await page.locator('.app-root').getAttribute('lang'), 'ru', systemLanguage);
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'ru', systemLanguage);
    const offered = page.locator('.language-offer');
    if (offer === null) {
      assert.equal(await offered.count(), 0, systemLanguage);
      continue;
    }
    assert.equal(await offered.textContent(), offer);
    assert.equal(await offered.getAttribute('lang'), lang);
    await offered.click();
    await page.locator(`.app-root[lang="${lang}"]`).waitFor();
    assert.equal(await offered.count(), 0);
  }
});

test('the consent screen switches language, and accepting keeps the language shown', async (t) => {
  const app = await openApp({ consent: null, systemLanguage: 'en-US' });
  t.after(() => app.close());
  const { page } = app;
  await page.getByRole('button', { name: '中文' }).click();
  const boxes = page.getByRole('checkbox');
  await boxes.nth(0).check();
  await boxes.nth(1).check();
  await page.getByRole('button', { name: '接受并继续' }).click();
  await page.getByRole('tab', { name: '网络' }).waitFor();
  assert.deepEqual(await storedSettings(app, (s) => s.consent_accepted), { language: 'zh', consent_accepted: true });
  // Accepted without touching the switch: Russian is kept, whatever the system speaks.
  const other = await openApp({ consent: null, systemLanguage: 'uk' });
  t.after(() => other.close());
  await other.page.getByRole('checkbox').nth(0).check();
  await other.page.getByRole('checkbox').nth(1).check();
  await other.page.getByRole('button', { name: 'Принять и продолжить' }).click();
  await other.page.getByRole('tab', { name: 'Сеть' }).waitFor();
  assert.deepEqual(await storedSettings(other, (s) => s.consent_accepted), { language: 'ru', consent_accepted: true });
});

// A language stored before the documents were accepted is the language.
test('a stored language applies before the consent too', async (t) => {
  const app = await openApp({ consent: false, language: 'en', systemLanguage: 'ru-RU' });
  t.after(() => app.close());
  await app.page.getByRole('button', { name: 'Accept and continue' }).waitFor();
  assert.equal(await app.page.locator('.app-root').getAttribute('lang'), 'en');
});

test('the privacy link opens the maker page in the current language', async (t) => {
  const app = await openApp({ consent: null });
  t.after(() => app.close());
  await app.page.getByRole('link', { name: 'Политику конфиденциальности' }).click();
  await app.page.waitForTimeout(300);
  const fix = app.requests.find((r) => r.name === 'apply_fix');
  assert.deepEqual(fix.args, { fixId: 'open_web', arg: 'https://korvelvpn.com/ru/medic/privacy' });
});

test('a failing settings read lets the user in without the consent screen', async (t) => {
  const app = await openApp({ consent: null, fail: ['load_settings'] });
  t.after(() => app.close());
  await app.page.getByRole('tab', { name: 'Сеть' }).waitFor();
  assert.equal(await app.page.getByRole('button', { name: 'Принять и продолжить' }).count(), 0);
});

test('switching the language redraws at once and survives a reload', async (t) => {
  const app = await openApp();
  t.after(() => app.close());
  const { page } = app;
  await page.getByRole('tab', { name: 'Настройки' }).click();
  await page.getByRole('button', { name: 'English' }).click();
  await page.getByRole('tab', { name: 'Settings' }).waitFor();
  await page.getByText('Saved', { exact: true }).waitFor();
  await page.reload();
  await page.getByRole('tab', { name: 'Network' }).waitFor();
  await page.getByRole('tab', { name: 'Settings' }).click();
  await page.getByText('Version: 1.0.0').waitFor();
  await page.getByRole('button', { name: '中文' }).click();
  await page.getByRole('tab', { name: '设置' }).waitFor();
});

test('log panel: counts, error badge, copy and clear', async (t) => {
  const app = await openApp({ fail: ['diagnose_network'] });
  t.after(() => app.close());
  const { page } = app;
  // The network check fails; the look for a repair to undo answers. The
  // internet is not checked unasked.
  const toggle = page.getByRole('button', { name: /^Лог \(2\)/ });
  await toggle.waitFor();
  await page.getByText('1 ошибок').waitFor();
  await toggle.click();
  await page.getByText(/ERR — Проверить сеть: bridge failure: diagnose_network/).waitFor();
  await page.getByRole('button', { name: 'Копировать лог' }).click();
  await page.getByRole('button', { name: 'Скопировано ✓' }).waitFor();
  const lines = app.clipboard.at(-1).split('\n');
  assert.equal(lines.length, 2);
  for (const line of [
    /^\[\d\d:\d\d:\d\d\] \[Сеть\] ERR — Проверить сеть: bridge failure: diagnose_network$/,
    /^\[\d\d:\d\d:\d\d\] \[Сеть\] OK — Что можно отменить: отменять нечего$/,
  ]) {
    assert.ok(lines.some((text) => line.test(text)), String(line));
  }
  await page.getByRole('button', { name: 'Очистить' }).click();
  await page.getByRole('button', { name: /Лог \(0\)/ }).waitFor();
  await page.getByRole('button', { name: 'Копировать лог' }).waitFor();
  await page.getByRole('button', { name: 'Копировать лог' }).click();
  await page.waitForTimeout(200);
  assert.match(app.clipboard.at(-1), /^Пока пусто/);
});
