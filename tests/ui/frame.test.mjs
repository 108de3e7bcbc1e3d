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

test('first run speaks the system language when it is one of ours, else Russian', async (t) => {
  for (const { systemLanguage, button, html } of [
    { systemLanguage: 'en-GB', button: 'Accept and continue', html: 'en' },
    { systemLanguage: 'zh-TW', button: '接受并继续', html: 'zh-Hans' },
    { systemLanguage: 'uk-UA', button: 'Прийняти й продовжити', html: 'uk' },
    { systemLanguage: 'de-DE', button: 'Принять и продолжить', html: 'ru' },
  ]) {
    const app = await openApp({ consent: null, systemLanguage });
    t.after(() => app.close());
    await app.page.getByRole('button', { name: button }).waitFor();
    assert.equal(await app.page.evaluate(() => document.documentElement.lang), html, systemLanguage);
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
  // Accepted in the system's language without touching the switch: that one is kept.
  const other = await openApp({ consent: null, systemLanguage: 'uk' });
  t.after(() => other.close());
  await other.page.getByRole('checkbox').nth(0).check();
  await other.page.getByRole('checkbox').nth(1).check();
  await other.page.getByRole('button', { name: 'Прийняти й продовжити' }).click();
  await other.page.getByRole('tab', { name: 'Мережа' }).waitFor();
  assert.deepEqual(await storedSettings(other, (s) => s.consent_accepted), { language: 'uk', consent_accepted: true });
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
  // The network check fails; the internet check and the look for a repair to undo answer.
  const toggle = page.getByRole('button', { name: /^Лог \(3\)/ });
  await toggle.waitFor();
  await page.getByText('1 ошибка').waitFor();
  await toggle.click();
  await page.getByText(/ERR — Проверить сеть: bridge failure: diagnose_network/).waitFor();
  await page.getByRole('button', { name: 'Копировать лог' }).click();
  await page.getByRole('button', { name: 'Скопировано ✓' }).waitFor();
  const lines = app.clipboard.at(-1).split('\n');
  assert.equal(lines.length, 3);
  assert.match(lines[0], /^\[\d\d:\d\d:\d\d\] \[Сеть\] ERR — Проверить сеть: bridge failure: diagnose_network$/);
  assert.match(lines[1], /^\[\d\d:\d\d:\d\d\] \[Сеть\] OK — Проверить интернет: в сети: /);
  assert.match(lines[2], /^\[\d\d:\d\d:\d\d\] \[Сеть\] OK — Что можно отменить: отменять нечего$/);
  await page.getByRole('button', { name: 'Очистить' }).click();
  await page.getByRole('button', { name: /Лог \(0\)/ }).waitFor();
  await page.getByRole('button', { name: 'Копировать лог' }).waitFor();
  await page.getByRole('button', { name: 'Копировать лог' }).click();
  await page.waitForTimeout(200);
  assert.match(app.clipboard.at(-1), /^Пока пусто/);
});
