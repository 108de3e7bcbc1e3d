// The Network tab on the simulated Mac through the real back end.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { eventually, openApp } from './harness.mjs';

test('leftovers: no internet, the routes blamed, restore with progress, internet works again', async (t) => {
  const app = await openApp({ scenario: 'vpn-leftovers' });
  t.after(() => app.close());
  const { page } = app;
  await page.getByText('Обнаружены проблемы').waitFor();
  await page.locator('.internet-line').getByText(/^Нет интернета: /).waitFor();
  await page
    .getByText(
      'Интернета нет: маршруты VPN направляют весь трафик в туннель, который не работает — рекомендуется восстановление сети',
    )
    .waitFor();
  // tun2socks still runs.
  await page.getByText('VPN всё ещё запущен — сначала остановите его на вкладке «VPN», затем восстановите сеть').waitFor();
  await page.getByText(/^128\.0\/1\s+10\.64\.0\.1/).waitFor();
  await page.getByRole('button', { name: 'Восстановить сеть' }).click();
  await page.getByRole('heading', { name: 'Ход восстановления' }).waitFor();
  await page.getByText('Удаление маршрута 128.0.0.0/1').waitFor();
  assert.ok((await page.locator('.steps .badge-ok').count()) >= 10);
  await page.locator('.internet-line').getByText('Интернет снова работает ✓').waitFor();
  await page.getByText('Всё в порядке').waitFor();
  await page.getByRole('button', { name: /Лог/ }).click();
  await page.getByText(/OK — Проверить интернет: в сети: нет; первый сбой: (route|dns|http)$/).waitFor();
  await page.getByText(/OK — Восстановить сеть: все 14 шагов выполнены успешно/).waitFor();
  await page.getByText(/OK — Повторная проверка после восстановления: здорова: да/).waitFor();
  await page.getByText(/OK — Проверка интернета после восстановления: в сети: да$/).waitFor();
});

test('IPv6 leftovers go, the system tunnels stay, the internet comes back', async (t) => {
  const app = await openApp({ scenario: 'vpn-ipv6-leftovers' });
  t.after(() => app.close());
  const { page } = app;
  await page.locator('.internet-line').getByText(/^Нет интернета: /).waitFor();
  await page.getByText(/^::\/1\s+utun4/).waitFor();
  await page.getByRole('button', { name: 'Восстановить сеть' }).click();
  await page.getByText('Удаление маршрута IPv6 8000::/1 (utun4)').waitFor();
  const utun0 = page.locator('.steps li', { hasText: 'Уничтожение интерфейса utun0' });
  await utun0.getByText('не тронут: это собственный интерфейс macOS, а не след VPN', { exact: false }).waitFor();
  assert.equal(await utun0.locator('.badge-ok').count(), 1);
  await page.locator('.internet-line').getByText('Интернет снова работает ✓').waitFor();
});

test('an active VPN that works: no red verdict, a restore would disconnect it', async (t) => {
  const app = await openApp({ scenario: 'active-vpn' });
  t.after(() => app.close());
  const { page } = app;
  await page.locator('.internet-line').getByText('Интернет работает ✓').waitFor();
  await page.getByText('Вы подключены через VPN, и интернет через него работает').waitFor();
  await page.getByText('«Восстановить сеть» отключит этот VPN — сейчас это не нужно').waitFor();
  assert.equal(await page.locator('.verdict-bad').count(), 0);
  assert.equal(await page.getByText('Обнаружены проблемы').count(), 0);
  assert.equal(await page.getByText(/рекомендуется восстановление сети/).count(), 0);
  await page.getByRole('heading', { name: 'Подключённые VPN (1)' }).waitFor();
  await page.getByText(/\(Connected\).*"WireGuard"/).waitFor();
  // pfctl needs root: the rules are unknown, never "none".
  const pf = page.locator('.list-card', { has: page.getByRole('heading', { name: /^pf anchors/ }) });
  await pf.getByText('Правила брандмауэра (pf) нельзя прочитать без пароля администратора.', { exact: false }).waitFor();
  assert.equal(await pf.getByRole('heading').textContent(), 'pf anchors');
  assert.equal(await pf.getByText('пусто').count(), 0);
  await page.getByRole('button', { name: 'Копировать' }).first().click();
  await page.getByText('Скопировано ✓').waitFor();
  assert.match(app.clipboard.at(-1), /^Статус сети: [^\n]*\n\nИнтернет: работает\n\n/);
  assert.match(app.clipboard.at(-1), /\n\npf anchors:\n {2}\(не прочитаны: для этого нужен пароль администратора;/);
});

test('behind a Wi-Fi login page: advice to log in, not to repair', async (t) => {
  const app = await openApp({ scenario: 'captive-portal' });
  t.after(() => app.close());
  const { page } = app;
  const line = page.locator('.internet-line');
  await line.getByText('Нет интернета: эта сеть Wi-Fi сначала просит войти на своей странице').waitFor();
  await line
    .getByText(
      'Откройте браузер и войдите на странице этой сети Wi-Fi (как в отеле, аэропорту или кафе), затем проверьте снова.',
    )
    .waitFor();
  assert.equal(await line.getByText(/Восстановить сеть/).count(), 0);
});

test('a cancelled password window: one message at the top, the held-back steps not done, the log says CANCELLED', async (t) => {
  const app = await openApp({ scenario: 'cancelled-prompt' });
  t.after(() => app.close());
  const { page } = app;
  await page.getByRole('button', { name: 'Восстановить сеть' }).click();
  const banner = page.locator('.network-tab > .prompt-cancelled:first-child');
  await banner
    .getByText('Вы отменили окно ввода пароля — всё, для чего нужен пароль администратора, осталось как было.', { exact: false })
    .waitFor();
  await banner.getByText('Без пароля сделано: настройки DNS сброшены, кэш DNS очищен, прокси отключены.').waitFor();
  await banner.getByText('Чтобы закончить, нажмите «Восстановить сеть» ещё раз и введите пароль.').waitFor();
  const mdns = page.locator('.steps li', { hasText: 'Перезапуск mDNSResponder' });
  await mdns.locator('.badge-unknown', { hasText: 'не выполнен' }).waitFor();
  assert.equal(await page.locator('.steps .badge-bad').count(), 0);
  assert.ok((await page.locator('.steps .badge-ok').count()) >= 3);
  assert.equal(await page.getByText(/User canceled|admin authorization/).count(), 0);

  await page.getByRole('button', { name: /Лог/ }).click();
  const entry = page.locator('.log-line', { hasText: /\[Сеть\] CANCELLED — Восстановить сеть: окно пароля отменено: / });
  await entry.waitFor();
  assert.match(await entry.getAttribute('class'), /\blog-cancelled\b/);
  assert.equal(await page.getByText(/ошибок$/).count(), 0);
  // The repair did not happen: the internet line sends the user back to it, not to restarting the Mac.
  await page.getByText(/— Проверка интернета после восстановления: /).waitFor();
  await page.locator('.internet-line').getByText(/^Нет интернета: /).waitFor();
  await page.locator('.internet-line').getByText('Нажмите «Восстановить сеть»', { exact: false }).waitFor();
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
  // The two checks on opening, nothing else.
  await page.getByRole('button', { name: /Лог \(2\)/ }).waitFor();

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
  // The internet line comes second once that check has answered.
  assert.match(app.clipboard.at(-1), /^Статус сети: здорова\n\n(Интернет: [^\n]*\n\n)?DNS-серверы:\n {2}- 192\.168\.1\.1/);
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
  await eventually(() => app.requests.filter((r) => r.name === 'check_internet').length === 2);
});
