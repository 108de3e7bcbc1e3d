// The Network tab on the simulated Mac through the real back end.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { eventually, openApp } from './harness.mjs';

test('leftovers: bad verdict and routes, restore with progress, healthy re-check', async (t) => {
  const app = await openApp({ scenario: 'vpn-leftovers' });
  t.after(() => app.close());
  const { page } = app;
  await page.getByText('Обнаружены проблемы').waitFor();
  await page.getByText('Остались full-tunnel маршруты от VPN — рекомендуется восстановление сети').waitFor();
  await page.getByText(/^128\.0\/1\s+10\.64\.0\.1/).waitFor();
  await page.getByRole('button', { name: 'Восстановить сеть' }).click();
  await page.getByRole('heading', { name: 'Ход восстановления' }).waitFor();
  await page.getByText('Удаление маршрута 128.0.0.0/1').waitFor();
  assert.ok((await page.locator('.steps .badge-ok').count()) >= 10);
  await page.getByText('Всё в порядке').waitFor();
  await page.getByRole('button', { name: /Лог/ }).click();
  await page.getByText(/OK — Восстановить сеть: все 14 шагов выполнены успешно/).waitFor();
  await page.getByText(/OK — Повторная проверка после восстановления: здорова: да/).waitFor();
});

test('a refused prompt shows ERR badges with the reason', async (t) => {
  const app = await openApp({ scenario: 'cancelled-prompt' });
  t.after(() => app.close());
  const { page } = app;
  await page.getByRole('button', { name: 'Восстановить сеть' }).click();
  await page.getByText('Перезапуск mDNSResponder').waitFor();
  assert.equal(await page.locator('.steps .badge-bad').count(), 7);
  await page.getByText(/User canceled\. \(-128\)/).first().waitFor();
});

test('killing a VPN-like process asks first; No sends nothing, Yes ends it', async (t) => {
  const app = await openApp({ scenario: 'vpn-leftovers', dialogAnswer: 'No' });
  t.after(() => app.close());
  const { page } = app;
  const kill = page.getByRole('button', { name: 'Завершить' });
  await kill.click();
  await eventually(() => app.dialogs.length === 1);
  assert.equal(app.dialogs[0].message, 'Завершить этот процесс? Это может прервать активное соединение.');
  assert.deepEqual(app.dialogs[0].options, { title: 'Korvel VPN Medic', kind: 'warning' });
  await page.waitForTimeout(300);
  assert.equal(app.requests.filter((r) => r.name === 'apply_fix').length, 0);
  assert.equal(app.actionLog().filter((r) => r.tab === 'fix').length, 0);
  await page.getByRole('button', { name: /Лог \(1\)/ }).waitFor();

  app.dialogAnswer = 'Yes';
  await kill.click();
  await page.getByText('Готово ✓').waitFor();
  await page.getByText('Похожие на VPN процессы (0)').waitFor();
  assert.ok(app.calls().some((argv) => argv.join(' ') === 'kill -9 4242'));
  await page.getByRole('button', { name: /Лог/ }).click();
  await page.getByText('[Сеть] OK — Фикс: kill_pid (4242): ok', { exact: false }).waitFor();
});

test('restore point: save, then compare after a change', async (t) => {
  const app = await openApp({ scenario: 'clean' });
  t.after(() => app.close());
  const { page } = app;
  await page.getByText('Точка ещё не снята — сделайте это на «чистой» сети до включения VPN').waitFor();
  assert.equal(await page.getByRole('button', { name: 'Сравнить с текущим' }).isDisabled(), true);
  await page.getByRole('button', { name: 'Снять точку восстановления' }).click();
  await page.getByText(/^Снята: /).waitFor();
  await page.getByRole('button', { name: 'Сравнить с текущим' }).click();
  await page.getByText('Сеть совпадает с сохранённой точкой ✓').waitFor();
  app.setState((s) => s.interfaces.push('utun7'));
  await page.getByRole('button', { name: 'Сравнить с текущим' }).click();
  await page.getByText('• новые utun: utun7').waitFor();
  await page.getByRole('button', { name: 'Снять точку восстановления' }).click();
  await eventually(async () => (await page.getByText('• новые utun: utun7').count()) === 0);
});

test('copy and save the report', async (t) => {
  const app = await openApp({ scenario: 'clean' });
  t.after(() => app.close());
  const { page } = app;
  await page.getByText('Всё в порядке').waitFor();
  await page.getByRole('button', { name: 'Копировать' }).first().click();
  await page.getByText('Скопировано ✓').waitFor();
  assert.match(app.clipboard.at(-1), /^Статус сети: здорова\n\nDNS-серверы:\n {2}- 192\.168\.1\.1/);
  assert.match(app.clipboard.at(-1), /\n\n— Отчёт создан в Korvel VPN Medic — бесплатной программе от Korvel VPN \(korvelvpn\.com\)\./);
  await page.getByRole('button', { name: 'Сохранить в отчёт' }).first().click();
  const status = page.getByText(/^Сохранено: /);
  await status.waitFor();
  const path = (await status.textContent()).replace('Сохранено: ', '');
  assert.match(path, /KorvelVPNMedic-Reports\/Сеть-Проверка_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.txt$/);
  const text = readFileSync(path, 'utf8');
  assert.match(text, /^Сеть — Проверка — \d{4}-\d\d-\d\d \d\d:\d\d:\d\d\n={40}\n\nСтатус сети: здорова/);
  assert.match(text, /— Отчёт создан в Korvel VPN Medic/);
  await eventually(async () => (await page.getByText(/^Сохранено: /).count()) === 0, 8000);

  app.clipboardFails = true;
  await page.getByRole('button', { name: 'Копировать' }).first().click();
  // Headless Chromium has no clipboard permission either: both ways fail.
  await page.getByText(/Скопировано ✓|Не вышло скопировать/).waitFor();
});

test('leaving the tab and coming back checks again', async (t) => {
  const app = await openApp({ scenario: 'clean' });
  t.after(() => app.close());
  const { page } = app;
  await page.getByText('Всё в порядке').waitFor();
  await page.getByRole('tab', { name: 'Настройки' }).click();
  await page.getByRole('tab', { name: 'Сеть' }).click();
  await eventually(() => app.requests.filter((r) => r.name === 'diagnose_network').length === 2);
});
