// The Network tab on the simulated Mac through the real back end.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { eventually, openApp, patchedScenario } from './harness.mjs';

// A restore asks first: the plan in a dialog, then the confirm button.
async function restoreNetwork(page) {
  await page.getByRole('button', { name: 'Восстановить сеть' }).click();
  await page.getByRole('dialog', { name: 'Восстановить сеть?' }).getByRole('button', { name: 'Восстановить', exact: true }).click();
}

// The internet is checked only when the user asks: from the action row, or
// from the next step a restore's result offers.
const checkInternet = (within) => within.getByRole('button', { name: 'Проверить интернет' }).click();
const actionRow = (page) => page.locator('.network-tab > .row').first();
// The tab's one recommendation, with the button that does it.
const nextStep = (page) => page.locator('.network-tab .next-step-banner');

test('leftovers: the routes blamed, no internet once checked, restore with progress, internet works again', async (t) => {
  const app = await openApp({ scenario: 'vpn-leftovers' });
  t.after(() => app.close());
  const { page } = app;
  await page.getByText('Обнаружены проблемы').waitFor();
  // Before the user checks the internet, the routes are leftovers as they stand.
  await page.getByText('Остались full-tunnel маршруты от VPN — рекомендуется восстановление сети').waitFor();
  assert.equal(await page.locator('.internet-line').count(), 0);
  await checkInternet(actionRow(page));
  await page.locator('.internet-line').getByText(/^Нет интернета: /).waitFor();
  await page
    .getByText(
      'Интернета нет: маршруты VPN направляют весь трафик в туннель, который не работает — рекомендуется восстановление сети',
    )
    .waitFor();
  // One next step: the restore, whose button is in it (tun2socks still runs,
  // and the restore alone brings the internet back).
  await nextStep(page).getByText('Нажмите «Восстановить сеть»', { exact: false }).waitFor();
  await nextStep(page).getByRole('button', { name: 'Восстановить сеть' }).waitFor();
  assert.equal(await page.getByText(/сначала остановите его на вкладке «VPN»/).count(), 0);
  // The routes in words; the tool's lines one click away.
  await page.getByText('VPN-маршрут 128.0/1 через utun4').waitFor();
  await page.locator('.findings-card', { hasText: 'VPN-маршрут' }).getByText('Подробности').click();
  await page.getByText(/^128\.0\/1\s+10\.64\.0\.1\s+UGSc\s+utun4$/m).waitFor();
  const checks = app.requests.filter((r) => r.name === 'check_internet').length;
  await restoreNetwork(page);
  await page.getByRole('heading', { name: 'Ход восстановления' }).waitFor();
  await page.getByText('Удаление маршрута 128.0.0.0/1').waitFor();
  assert.ok((await page.locator('.steps .badge-ok').count()) >= 10);
  await page.getByText('Всё в порядке').waitFor();
  // The internet check is the next step after the restore; it does not run
  // by itself.
  await nextStep(page).getByText('Проверьте, открываются ли сайты: нажмите «Проверить интернет».').waitFor();
  assert.equal(await page.locator('.internet-line').count(), 0);
  assert.equal(app.requests.filter((r) => r.name === 'check_internet').length, checks);
  await checkInternet(nextStep(page));
  await page.locator('.internet-line').getByText('Интернет снова работает ✓').waitFor();
  await page.getByRole('button', { name: /Лог/ }).click();
  await page.getByText(/OK — Проверить интернет: в сети: нет; первый сбой: \S/).waitFor();
  await page.getByText(/OK — Восстановить сеть: все 15 шагов выполнены успешно/).waitFor();
  await page.getByText(/OK — Повторная проверка после восстановления: здорова: да/).waitFor();
  await page.getByText(/OK — Проверить интернет: в сети: да$/).waitFor();
});

test('IPv6 leftovers go, the system tunnels stay, the internet comes back', async (t) => {
  const app = await openApp({ scenario: 'vpn-ipv6-leftovers' });
  t.after(() => app.close());
  const { page } = app;
  await checkInternet(actionRow(page));
  await page.locator('.internet-line').getByText(/^Нет интернета: /).waitFor();
  await page.getByText('VPN-маршрут ::/1 через utun4').waitFor();
  await restoreNetwork(page);
  await page.getByText('Удаление маршрута IPv6 8000::/1 (utun4)').waitFor();
  const utun0 = page.locator('.steps li', { hasText: 'Уничтожение интерфейса utun0' });
  await utun0.getByText('не тронут: это собственный интерфейс macOS, а не след VPN', { exact: false }).waitFor();
  assert.equal(await utun0.locator('.badge-ok').count(), 1);
  await checkInternet(nextStep(page));
  await page.locator('.internet-line').getByText('Интернет снова работает ✓').waitFor();
});

test('a connected VPN: its routes are no leftovers, a restore would disconnect it; the check says the internet works', async (t) => {
  const app = await openApp({ scenario: 'active-vpn' });
  t.after(() => app.close());
  const { page } = app;
  // Connected in scutil: the local evidence alone, nothing said of the internet.
  await page.getByText('Вы подключены через VPN: WireGuard').waitFor();
  await page.getByText('«Восстановить сеть» отключит этот VPN — сейчас это не нужно').waitFor();
  assert.equal(await page.locator('.verdict-bad').count(), 0);
  assert.equal(await page.getByText('Обнаружены проблемы').count(), 0);
  assert.equal(await page.getByText(/рекомендуется восстановление сети/).count(), 0);
  assert.equal(await page.locator('.internet-line').count(), 0);
  assert.equal(app.requests.filter((r) => r.name === 'check_internet').length, 0);
  await checkInternet(actionRow(page));
  await page.locator('.internet-line').getByText('Интернет работает ✓').waitFor();
  await page.getByText('Вы подключены через VPN, и интернет через него работает').waitFor();
  assert.equal(await page.getByText(/рекомендуется восстановление сети/).count(), 0);
  await page.getByRole('heading', { name: 'Подключённые VPN (1)' }).waitFor();
  await page.getByText('WireGuard — подключено').waitFor();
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
  // On a Mac with nothing left behind, the check is the recommendation.
  await page.getByText('Всё в порядке').waitFor();
  await checkInternet(nextStep(page));
  await line.getByText('Нет интернета: эта сеть Wi-Fi сначала просит войти на своей странице').waitFor();
  await nextStep(page)
    .getByText(
      'Откройте браузер и войдите на странице этой сети Wi-Fi (как в отеле, аэропорту или кафе), затем проверьте снова.',
    )
    .waitFor();
  await nextStep(page).getByRole('button', { name: 'Открыть страницу входа' }).waitFor();
  assert.equal(await line.getByText(/Восстановить сеть/).count(), 0);
  assert.equal(await nextStep(page).getByText(/Восстановить сеть/).count(), 0);
});

test('a cancelled password window: one message at the top, the held-back steps not done, the log says so', async (t) => {
  const app = await openApp({ scenario: 'cancelled-prompt' });
  t.after(() => app.close());
  const { page } = app;
  await restoreNetwork(page);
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
  const entry = page.locator('.log-line', { hasText: /\[Сеть\] OK — Восстановить сеть: окно пароля отменено: / });
  await entry.waitFor();
  assert.match(await entry.getAttribute('class'), /\blog-cancelled\b/);
  assert.equal(await page.getByText(/ошиб(ка|ки|ок)$/).count(), 0);
  // The repair did not happen: no next step is offered, and a check the
  // user asks for sends them back to the repair, not to restarting the Mac.
  assert.equal(await page.locator('.restore-progress .next-step').count(), 0);
  await checkInternet(actionRow(page));
  await page.getByText(/— Проверить интернет: /).waitFor();
  await page.locator('.internet-line').getByText(/^Нет интернета: /).waitFor();
  await nextStep(page).getByText('Нажмите «Восстановить сеть»', { exact: false }).waitFor();
});

test('killing a VPN-like process asks first; No sends nothing, Yes ends it', async (t) => {
  const app = await openApp({ scenario: 'vpn-leftovers', dialogAnswer: 'No' });
  t.after(() => app.close());
  const { page } = app;
  const kill = page.getByRole('button', { name: 'Завершить', exact: true });
  await kill.click();
  await eventually(() => app.dialogs.length === 1);
  assert.equal(app.dialogs[0].message, 'Завершить этот процесс? Это может прервать активное соединение.');
  assert.deepEqual(app.dialogs[0].options, { title: 'Korvel VPN Medic', kind: 'warning', yes: 'Завершить', no: 'Отмена' });
  await page.waitForTimeout(300);
  assert.equal(app.requests.filter((r) => r.name === 'apply_fix').length, 0);
  assert.equal(app.actionLog().filter((r) => r.tab === 'fix').length, 0);
  // The check and the look for a repair to undo on opening, nothing else.
  await page.getByRole('button', { name: /Лог \(2\)/ }).waitFor();

  app.dialogAnswer = 'Yes';
  await kill.click();
  // The live region says how the fix went.
  await page.getByRole('status').getByText('Завершить: Готово ✓').waitFor();
  await page.getByText('Похожие на VPN процессы (0)').waitFor();
  assert.ok(app.calls().some((argv) => argv.join(' ') === 'kill -9 4242'));
  // The fix names the program the line showed: the pid is ended only while it still runs it.
  assert.deepEqual(app.requests.find((r) => r.name === 'apply_fix').args, {
    fixId: 'kill_pid',
    arg: '4242',
    program: '/usr/local/bin/tun2socks',
  });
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
  // A second restore point would replace the first: the window asks, naming when that one was taken.
  await page.getByRole('button', { name: 'Снять точку восстановления' }).click();
  const replace = page.getByRole('dialog', { name: 'Заменить точку восстановления?' });
  await replace.getByText(/^Сейчас сохранена точка от \d+ \S+ \d{4} г\. в \d+:\d\d\. Новая заменит её/).waitFor();
  await replace.getByRole('button', { name: 'Отмена' }).click();
  await replace.waitFor({ state: 'detached' });
  assert.equal(app.requests.filter((r) => r.name === 'save_snapshot').length, 1);
  await page.getByRole('button', { name: 'Снять точку восстановления' }).click();
  await replace.getByRole('button', { name: 'Заменить' }).click();
  await eventually(async () => (await page.getByText('• новые utun: utun7').count()) === 0);
  assert.equal(app.requests.filter((r) => r.name === 'save_snapshot').length, 2);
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
  // The path stays, with the way to the file, until the next action.
  await page.getByRole('button', { name: 'Показать в Finder' }).waitFor();
  await page.waitForTimeout(5500);
  assert.equal(await page.getByText(/^Сохранено: /).count(), 1);
  await page.getByRole('button', { name: 'Копировать' }).first().click();
  await eventually(async () => (await page.getByText(/^Сохранено: /).count()) === 0);

  app.clipboardFails = true;
  await page.getByRole('button', { name: 'Копировать' }).first().click();
  // Headless Chromium has no clipboard permission either: both ways fail.
  await page.getByText(/Скопировано ✓|Не вышло скопировать/).waitFor();
});

test('shown again, the tab checks again with its result still in view; the arrow keys move between tabs', async (t) => {
  const app = await openApp({ scenario: 'clean' });
  t.after(() => app.close());
  const { page } = app;
  const count = (name) => app.requests.filter((r) => r.name === name).length;
  await page.getByText('Всё в порядке').waitFor();
  await page.getByRole('tab', { name: 'Настройки' }).click();
  await page.getByRole('tab', { name: 'Сеть' }).click();
  await page.getByText('Всё в порядке').waitFor();
  await eventually(() => count('diagnose_network') === 2 && count('load_snapshot') === 2);
  assert.equal(count('check_internet'), 0);
  // Clicking the tab already shown is no new showing.
  await page.getByRole('tab', { name: 'Сеть' }).click();
  await page.waitForTimeout(300);
  assert.equal(count('diagnose_network'), 2);
  // One tab stop for the bar; the arrows go round it.
  const network = page.getByRole('tab', { name: 'Сеть' });
  assert.equal(await network.getAttribute('tabindex'), '0');
  await network.focus();
  await page.keyboard.press('ArrowLeft');
  const settings = page.getByRole('tab', { name: 'Настройки' });
  assert.equal(await settings.getAttribute('aria-selected'), 'true');
  assert.ok(await settings.evaluate((node) => node === document.activeElement));
  await page.keyboard.press('ArrowRight');
  assert.equal(await network.getAttribute('aria-selected'), 'true');
  assert.equal(await settings.getAttribute('tabindex'), '-1');
});

test('the restore plan: what will be done, cancel runs nothing, confirm restores', async (t) => {
  const app = await openApp({ scenario: 'vpn-leftovers' });
  t.after(() => app.close());
  const { page } = app;
  const open = page.getByRole('button', { name: 'Восстановить сеть' });
  await page.getByText('Обнаружены проблемы').waitFor();
  await open.click();
  const dialog = page.getByRole('dialog', { name: 'Восстановить сеть?' });
  await dialog.getByText('Вот что будет сделано:').waitFor();
  assert.equal(await dialog.getAttribute('aria-modal'), 'true');
  assert.ok(await page.evaluate(() => document.activeElement?.closest('[role="dialog"]') != null));
  for (const line of [
    /^DNS станет автоматическим \(адреса выдаст роутер\) для подключений: Wi-Fi, /,
    'Mac забудет запомненные адреса сайтов (кэш DNS) и найдёт их заново.',
    'Будут удалены маршруты VPN, которые уводят весь трафик в туннель (всего: 2).',
    'Будут закрыты туннели — виртуальные подключения, оставшиеся от VPN (всего: 2).',
    'Правила брандмауэра будут заново загружены из стандартных настроек macOS — так уйдут правила, которые мог оставить VPN.',
    /^Все прокси будут отключены для подключений: Wi-Fi, /,
  ]) {
    await dialog.getByRole('listitem').filter({ hasText: line }).waitFor();
  }
  await dialog.getByText('macOS один раз спросит пароль администратора — сразу для всего.', { exact: false }).waitFor();
  assert.deepEqual(app.requests.find((r) => r.name === 'plan_restore').args, { daemonProcessName: null, toRestorePoint: false });

  // Cancel, then Escape: nothing runs, the log says it was called off.
  await dialog.getByRole('button', { name: 'Отмена' }).click();
  await dialog.waitFor({ state: 'detached' });
  await open.click();
  await dialog.getByText('Вот что будет сделано:').waitFor();
  await page.keyboard.press('Escape');
  await dialog.waitFor({ state: 'detached' });
  await page.waitForTimeout(300);
  assert.equal(app.requests.filter((r) => r.name === 'restore_network').length, 0);
  assert.equal(app.actionLog().filter((r) => r.action === 'restore').length, 0);
  await page.getByRole('button', { name: /Лог/ }).click();
  await page.locator('.log-cancelled', { hasText: '[Сеть] OK — Восстановить сеть: отменено до начала' }).first().waitFor();
  await page.getByText(/OK — План восстановления: шагов: \d+; с паролем: \d+/).first().waitFor();

  // The daemon name goes into both the plan and the restore.
  await page.getByRole('textbox', { name: 'имя процесса VPN-демона (опц.)' }).fill('tun2socks');
  await open.click();
  await dialog.getByText('Программа «tun2socks» будет завершена.').waitFor();
  await dialog.getByRole('button', { name: 'Восстановить', exact: true }).click();
  await page.getByRole('heading', { name: 'Ход восстановления' }).waitFor();
  await page.getByText('Завершение процесса «tun2socks»').waitFor();
  const { planToken, ...asked } = app.requests.find((r) => r.name === 'restore_network').args;
  assert.deepEqual(asked, { daemonProcessName: 'tun2socks', toRestorePoint: false });
  assert.match(planToken, /^[0-9a-f]{64}$/);
});

// The Mac changes between the plan and the restore: the window shows the
// new plan and asks again; a second change in a row ends the asking.
test('a plan the Mac outran is shown anew once, then the window stops asking', async (t) => {
  const app = await openApp({ scenario: 'vpn-leftovers' });
  t.after(() => app.close());
  const { page } = app;
  const dialog = page.getByRole('dialog', { name: 'Восстановить сеть?' });
  const changed = dialog.getByText('С тех пор как вы смотрели, на Mac что-то изменилось: вот новый план.');
  const confirm = () => dialog.getByRole('button', { name: 'Восстановить', exact: true }).click();
  await page.getByText('Обнаружены проблемы').waitFor();
  const routes = app.state().routes.length;
  await page.getByRole('button', { name: 'Восстановить сеть' }).click();
  await dialog.getByText('Вот что будет сделано:').waitFor();
  assert.equal(await changed.count(), 0);
  app.setState((s) => s.interfaces.push('utun9'));
  await confirm();
  await changed.waitFor();
  await dialog.getByText('Вот что будет сделано:').waitFor();
  // Nothing ran: no steps, and the log says it did not run rather than failed.
  assert.equal(await page.getByRole('heading', { name: 'Ход восстановления' }).count(), 0);
  app.setState((s) => s.interfaces.push('utun10'));
  await confirm();
  await page.getByText(/Сеть всё время меняется — возможно, VPN сам подключается заново\./).waitFor();
  assert.equal(await dialog.count(), 0);
  assert.equal(app.requests.filter((r) => r.name === 'plan_restore').length, 2);
  const tokens = app.requests.filter((r) => r.name === 'restore_network').map((r) => r.args.planToken);
  assert.equal(tokens.length, 2);
  assert.notEqual(tokens[0], tokens[1]);
  assert.equal(app.state().routes.length, routes);
  await page.getByRole('button', { name: /Лог/ }).click();
  await page.getByText(/OK — Восстановить сеть: не выполнено: с тех пор как вы видели план/).first().waitFor();
  assert.equal(await page.locator('.log-failed', { hasText: 'Восстановить сеть' }).count(), 0);
});

// Wi-Fi has DNS set by hand.
const manualDns = (name) =>
  patchedScenario(name, (s) => {
    s.services[0].manual_dns = ['1.1.1.1'];
  });

test('undo after a restore brings back the DNS set by hand', async (t) => {
  const app = await openApp({ scenario: manualDns('vpn-leftovers') });
  t.after(() => app.close());
  const { page } = app;
  const dns = page.locator('.list-card', { has: page.getByRole('heading', { name: /^DNS-серверы/ }) });
  await page.getByText('Обнаружены проблемы').waitFor();
  assert.equal(await page.getByRole('button', { name: 'Отменить последнее исправление' }).count(), 0);
  await restoreNetwork(page);
  await checkInternet(nextStep(page));
  await page.locator('.internet-line').getByText('Интернет снова работает ✓').waitFor();
  await dns.getByText('192.168.1.1').waitFor();

  const offer = page.getByRole('tabpanel', { name: 'Сеть' }).locator('.undo-offer');
  await offer.getByRole('heading', { name: 'Последнее исправление' }).waitFor();
  await offer.getByText(/^Восстановление сети, \d+ \S+ \d{4} г\. в \d+:\d\d\.$/).waitFor();
  await offer
    .getByText(/^Отмена вернёт настройки DNS и прокси, какие были до исправления, для подключений: Wi-Fi, /)
    .waitFor();
  await offer.getByRole('button', { name: 'Отменить последнее исправление' }).click();
  // What comes back, in the window, before anything runs.
  const plan = page.getByRole('dialog', { name: 'Отменить последнее исправление?' });
  await plan.getByText('1.1.1.1', { exact: false }).first().waitFor();
  await plan.getByText('Это вернёт прокси, который оставил VPN: 127.0.0.1:1080', { exact: false }).waitFor();
  assert.equal(app.requests.filter((r) => r.name === 'undo_last_repair').length, 0);
  await plan.getByRole('button', { name: 'Вернуть как было' }).click();

  const progress = page.locator('.undo-progress');
  await progress.getByRole('heading', { name: 'Ход отмены' }).waitFor();
  await progress.locator('.steps li', { hasText: 'Возврат настроек DNS (Wi-Fi)' }).locator('.badge-ok').waitFor();
  await progress
    .getByText(
      'Удалённые маршруты VPN, закрытые туннели и перезагруженные правила брандмауэра не возвращаются — VPN-приложение создаст их заново, когда вы снова подключитесь.',
    )
    .waitFor();
  // The window checks again: the DNS set by hand and the SOCKS proxy are back, the offer is gone.
  await dns.getByText('1.1.1.1').waitFor();
  await page.getByText(/SOCKS.*127\.0\.0\.1/).first().waitFor();
  await offer.waitFor({ state: 'detached' });
  assert.deepEqual(app.state().services[0].manual_dns, ['1.1.1.1']);
  await page.getByRole('button', { name: /Лог/ }).click();
  await page.getByText(/OK — Отменить последнее исправление: выполнено шагов: (\d+)\/\1$/).waitFor();
  await page.getByText(/OK — Повторная проверка после отмены исправления: здорова: /).waitFor();
});

test('back to the restore point: its settings return, the plan says so', async (t) => {
  const app = await openApp({ scenario: manualDns('clean') });
  t.after(() => app.close());
  const { page } = app;
  await page.getByText('Всё в порядке').waitFor();
  assert.equal(await page.getByRole('button', { name: 'Вернуть сеть к этой точке' }).count(), 0);
  await page.getByRole('button', { name: 'Снять точку восстановления' }).click();
  const point = page.locator('.restore-point');
  await point
    .getByText(/^Вернёт настройки DNS и прокси, сохранённые \d+ \S+ \d{4} г\. в \d+:\d\d, и уберёт то, что оставил VPN\.$/)
    .waitFor();
  // Then a VPN sets its own DNS and a SOCKS proxy.
  app.setState((s) => {
    s.services[0].manual_dns = ['10.64.0.1'];
    s.services[0].socks_proxy = { enabled: true, server: '127.0.0.1', port: 1080 };
  });
  const dns = page.locator('.list-card', { has: page.getByRole('heading', { name: /^DNS-серверы/ }) });
  await page.getByRole('button', { name: 'Проверить сеть' }).click();
  await dns.getByText('10.64.0.1').waitFor();
  await page.getByRole('heading', { name: 'Прокси (HTTP/HTTPS/SOCKS/PAC) (1)' }).waitFor();
  await point.getByRole('button', { name: 'Вернуть сеть к этой точке' }).click();
  const dialog = page.getByRole('dialog', { name: 'Вернуть сеть к точке восстановления?' });
  // Each service with the values it gets back.
  await dialog.getByText('DNS для подключения Wi-Fi станет таким, как в точке восстановления: 1.1.1.1.').waitFor();
  await dialog.getByText('Прокси для подключения Wi-Fi станут такими, как в точке восстановления: без прокси.').waitFor();
  assert.deepEqual(app.requests.find((r) => r.name === 'plan_restore').args, { daemonProcessName: null, toRestorePoint: true });
  await dialog.getByRole('button', { name: 'Восстановить', exact: true }).click();
  await page.getByRole('heading', { name: 'Ход восстановления' }).waitFor();
  const { planToken, ...asked } = app.requests.find((r) => r.name === 'restore_network').args;
  assert.deepEqual(asked, { daemonProcessName: null, toRestorePoint: true });
  assert.match(planToken, /^[0-9a-f]{64}$/);
  await dns.getByText('1.1.1.1').waitFor();
  await page.getByRole('heading', { name: 'Прокси (HTTP/HTTPS/SOCKS/PAC) (0)' }).waitFor();
  assert.deepEqual(app.state().services[0].manual_dns, ['1.1.1.1']);
});
