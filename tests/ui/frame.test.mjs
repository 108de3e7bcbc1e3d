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
  const file = join(app.settingsDir, 'settings.json');
  for (let i = 0; i < 50 && !existsSync(file); i++) await page.waitForTimeout(100);
  assert.equal(readFileSync(file, 'utf8'), '{\n  "language": "ru",\n  "consent_accepted": true\n}');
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
  await page.getByText('1 ошибок').waitFor();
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
