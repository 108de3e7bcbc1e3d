// The VPN tab on the simulated Mac through the real back end.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { eventually, openApp, patchedScenario } from './harness.mjs';

async function openVpnTab(options) {
  const app = await openApp(options);
  await app.page.getByRole('tab', { name: 'VPN' }).click();
  return app;
}

const STOP_ALL = 'Остановить все VPN и восстановить сеть';
const stopDialog = (page) => page.getByRole('dialog', { name: 'Остановить все VPN и восстановить сеть?' });

// Stop all asks first, in the window: what it will stop, then the restore.
async function stopAllVpn(page) {
  await page.getByRole('button', { name: STOP_ALL }).click();
  await stopDialog(page).getByRole('button', { name: 'Остановить и восстановить' }).click();
}

test('nothing found on a clean Mac: only the banner and the scan button', async (t) => {
  const app = await openVpnTab({ scenario: 'clean' });
  t.after(() => app.close());
  const { page } = app;
  await page.getByText('VPN и их следы не обнаружены').waitFor();
  assert.equal(await page.getByRole('button', { name: 'Остановить все VPN и восстановить сеть' }).count(), 0);
  assert.equal(await page.getByRole('button', { name: 'Сохранить в отчёт' }).count(), 0);
  // Shown again, the tab scans again.
  const scans = () => app.requests.filter((r) => r.name === 'scan_vpn').length;
  assert.equal(scans(), 1);
  await page.getByRole('tab', { name: 'Настройки' }).click();
  await page.getByRole('tab', { name: 'VPN' }).click();
  await eventually(() => scans() === 2);
});

test('an active VPN: traces by category with their buttons, then stop all', async (t) => {
  const app = await openVpnTab({ scenario: 'active-vpn' });
  t.after(() => app.close());
  const { page } = app;
  await page.getByText('🟡 Есть активные VPN-процессы').waitFor();
  for (const heading of ['Процессы', 'Системные расширения', 'Демоны автозагрузки', 'Агенты автозагрузки (польз.)',
    'Сетевые подключения', 'Приложения']) {
    await page.getByRole('heading', { name: new RegExp(`^${heading.replace(/[()]/g, '\\$&')} \\(\\d+\\)$`) }).waitFor();
  }
  assert.ok(await page.getByRole('button', { name: 'Показать в Finder' }).count() >= 3);
  assert.ok(await page.getByRole('button', { name: 'Открыть настройки расширений' }).count() >= 1);
  assert.ok(await page.getByRole('button', { name: 'Разорвать' }).count() >= 1);

  await page.getByRole('button', { name: STOP_ALL }).click();
  const dialog = stopDialog(page);
  assert.ok(await page.evaluate(() => document.activeElement?.closest('[role="dialog"]') != null));
  for (const line of [
    /^Будут завершены программы: WireGuard, wireguard-go/,
    'Будут разорваны VPN-подключения: WireGuard.',
    /^Будут выключены элементы автозагрузки \(программы, которые macOS запускает сама\): .*com\.wireguard\.wg0/,
    /Кнопка «Отменить последнее исправление» включит их обратно\.$/,
    // The restore that follows, from its plan.
    /^DNS станет автоматическим \(адреса выдаст роутер\) для подключений: Wi-Fi/,
    'Будут удалены маршруты VPN, которые уводят весь трафик в туннель (всего: 2).',
    'Туннели, которыми пользуется сама macOS, останутся как есть (всего: 4).',
  ]) {
    await dialog.getByRole('listitem').filter({ hasText: line }).waitFor();
  }
  await dialog.getByText('Затем сеть будет восстановлена:').waitFor();
  await dialog
    .getByText('Остановить все найденные VPN-процессы и восстановить сеть? Активные VPN-соединения прервутся, приложения можно запустить снова.')
    .waitFor();
  await dialog.getByText('macOS один раз спросит пароль администратора — сразу для всего.', { exact: false }).waitFor();
  assert.equal(app.dialogs.length, 0);
  await dialog.getByRole('button', { name: 'Остановить и восстановить' }).click();
  await page.getByText('🟢 Активных VPN-процессов нет (найдены только установленные следы)').waitFor({ timeout: 20000 });
  // What was done, in numbers, instead of a pointer to the log.
  const summary = page.locator('.stop-summary');
  await summary.getByRole('heading', { name: 'Что сделано' }).waitFor();
  await summary.getByText(/^Программ завершено: (\d+) из \1$/).waitFor();
  await summary.getByText('VPN-подключений разорвано: 1 из 1').waitFor();
  await summary.getByText('Элементов автозагрузки выключено: 2 из 2').waitFor();
  assert.equal(await summary.getByText(/^Не получилось/).count(), 0);
  const stop = app.requests.find((r) => r.name === 'stop_all_vpn_and_restore');
  assert.deepEqual(stop.args.serviceIds, ['D1B3A1A6-5B0C-4E63-9B8E-2F4F0E6C8A11']);
  assert.equal(stop.args.daemonProcessName, null);
  // The stop-all carries the token of the plan that was shown, and the program shown for each pid.
  const { planToken, ...asked } = stop.args;
  assert.match(planToken, /^[0-9a-f]{64}$/);
  assert.deepEqual(app.requests.find((r) => r.name === 'plan_stop_all').args, asked);
  assert.equal(stop.args.pidPrograms.length, stop.args.pids.length);
  assert.ok(stop.args.pidPrograms.includes('wireguard-go'));
  assert.equal(await page.getByText(/VPN снова активен/).count(), 0);
  // The internet checks of the two tabs write their own records.
  const actions = app.actionLog().map((r) => r.action).filter((action) => action !== 'check_internet');
  assert.deepEqual(actions.slice(-2), ['stop_all_vpn', 'restore']);
});

test('stop all called off in its dialog sends nothing', async (t) => {
  const app = await openVpnTab({ scenario: 'active-vpn' });
  t.after(() => app.close());
  const { page } = app;
  await page.getByRole('button', { name: STOP_ALL }).click();
  const dialog = stopDialog(page);
  await dialog.getByText('Затем сеть будет восстановлена:').waitFor();
  await dialog.getByRole('button', { name: 'Отмена' }).click();
  await dialog.waitFor({ state: 'detached' });
  await page.waitForTimeout(300);
  assert.equal(app.requests.filter((r) => r.name === 'stop_all_vpn_and_restore').length, 0);
  const { args } = app.requests.find((r) => r.name === 'plan_stop_all');
  assert.deepEqual(args.serviceIds, ['D1B3A1A6-5B0C-4E63-9B8E-2F4F0E6C8A11']);
  assert.equal(args.pidPrograms.length, args.pids.length);
  assert.equal(app.requests.filter((r) => r.name === 'plan_restore').length, 0);
  assert.equal(app.state().launchd_jobs.filter((job) => job.loaded === false).length, 0);
  await page.getByRole('button', { name: /Лог/ }).click();
  await page.locator('.log-cancelled', { hasText: '[VPN] OK — Остановить все VPN + восстановить сеть: отменено до начала' }).waitFor();
});

test('daemons that can only be disabled get the amber banner', async (t) => {
  const scenario = patchedScenario('active-vpn', (s) => {
    s.launchd_jobs[0].bootout_fails = true;
  });
  const app = await openVpnTab({ scenario });
  t.after(() => app.close());
  const { page } = app;
  await stopAllVpn(page);
  await page.getByText(/^⚠️ com\.wireguard\.wg0\.plist — отключены от автозагрузки/).waitFor({ timeout: 20000 });
});

test('a VPN that comes back after the stop gets the reconnect banner', async (t) => {
  const app = await openVpnTab({ scenario: 'vpn-reconnects' });
  t.after(() => app.close());
  const { page } = app;
  await stopAllVpn(page);
  // One sentence first; the whole explanation behind "Почему?".
  const reconnect = page.locator('.reconnect-banner');
  await reconnect.getByText('VPN снова подключился сам после отключения.', { exact: false }).waitFor({ timeout: 20000 });
  assert.equal(await page.getByText(/Отключение отработало успешно, но VPN снова активен/).count(), 0);
  await reconnect.getByRole('button', { name: 'Почему?' }).click();
  await page.getByText(/Отключение отработало успешно, но VPN снова активен/).waitFor();
  const settings = page.locator('.banner').getByRole('button', { name: 'Открыть настройки расширений' });
  await settings.click();
  await page.getByRole('button', { name: 'Готово ✓' }).waitFor();
  assert.ok(app.calls().some((argv) => argv[0] === 'open' && argv[1] === 'x-apple.systempreferences:com.apple.LoginItems-Settings.extension'));
  // A later scan neither sets nor clears the banner.
  await page.getByRole('button', { name: 'Найти все VPN' }).click();
  await reconnect.getByText('VPN снова подключился сам после отключения.', { exact: false }).waitFor();
});

test('a stop-all offers the internet check as its next step, and only the press runs it', async (t) => {
  const app = await openVpnTab({ scenario: 'active-vpn' });
  t.after(() => app.close());
  const { page } = app;
  await page.getByText('🟡 Есть активные VPN-процессы').waitFor();
  const line = page.getByRole('tabpanel').locator('.internet-line');
  await stopAllVpn(page);
  const next = page.locator('.vpn-tab .next-step-banner');
  await next.getByText('Проверьте, открываются ли сайты: нажмите «Проверить интернет».').waitFor({ timeout: 20000 });
  assert.equal(await line.count(), 0);
  assert.equal(app.requests.filter((r) => r.name === 'check_internet').length, 0);
  await next.getByRole('button', { name: 'Проверить интернет' }).click();
  await line.getByText('Интернет снова работает ✓').waitFor();
  assert.equal(app.requests.filter((r) => r.name === 'check_internet').length, 1);
  await page.getByRole('button', { name: /Лог/ }).click();
  await page.getByText(/\[VPN\] OK — Проверить интернет: в сети: да$/).waitFor();
});

test('a cancelled password window on stop all: one message, and the button stays to finish', async (t) => {
  const app = await openVpnTab({ scenario: 'cancelled-prompt' });
  t.after(() => app.close());
  const { page } = app;
  const stopAll = page.getByRole('button', { name: STOP_ALL });
  await stopAllVpn(page);
  const banner = page.locator('.vpn-tab > .prompt-cancelled:first-child');
  await banner
    .getByText('Вы отменили окно ввода пароля — всё, для чего нужен пароль администратора, осталось как было.', { exact: false })
    .waitFor({ timeout: 20000 });
  await banner.getByText(/^Без пароля сделано: .*кэш DNS очищен/).waitFor();
  await banner
    .getByText('Чтобы закончить, нажмите «Остановить все VPN и восстановить сеть» ещё раз и введите пароль.')
    .waitFor();
  // tun2socks ended as the user and nothing shows any more, yet the part that
  // needs the password is still to do: the button stays.
  await page.getByText('VPN и их следы не обнаружены').waitFor();
  assert.equal(await stopAll.isEnabled(), true);
  assert.equal(await page.getByText(/VPN снова активен|User canceled/).count(), 0);
  await page.getByRole('button', { name: /Лог/ }).click();
  await page.locator('.log-cancelled', { hasText: '[VPN] OK — Остановить все VPN + восстановить сеть: ' }).waitFor();
});

test('undo after stop all turns the start-up items back on', async (t) => {
  const app = await openVpnTab({ scenario: 'active-vpn' });
  t.after(() => app.close());
  const { page } = app;
  const loaded = () => app.state().launchd_jobs.map((job) => job.loaded !== false);
  await page.getByText('🟡 Есть активные VPN-процессы').waitFor();
  assert.equal(await page.getByRole('button', { name: 'Отменить последнее исправление' }).count(), 0);
  await stopAllVpn(page);
  await page.getByText('🟢 Активных VPN-процессов нет (найдены только установленные следы)').waitFor({ timeout: 20000 });
  assert.deepEqual(loaded(), [false, false]);

  const offer = page.getByRole('tabpanel', { name: 'VPN' }).locator('.undo-offer');
  await offer.getByText(/^Остановка всех VPN и восстановление сети, \d+ \S+ \d{4} г\. в \d+:\d\d\.$/).waitFor();
  await offer.getByText(/^Отмена вернёт настройки DNS и прокси, какие были до исправления, для подключений: Wi-Fi/).waitFor();
  // The user's own item is counted; the system daemon is named with its file, as it needs the password.
  await offer.getByText('Элементов автозагрузки будет снова включено: 1.').waitFor();
  await offer.getByText('С паролем администратора отмена также снова включит:').waitFor();
  await offer
    .getByRole('listitem')
    .filter({ hasText: /^com\.wireguard\.wg0 \(\/.*\/Library\/LaunchDaemons\/com\.wireguard\.wg0\.plist\)$/ })
    .waitFor();
  const scans = app.requests.filter((r) => r.name === 'scan_vpn').length;
  await offer.getByRole('button', { name: 'Отменить последнее исправление' }).click();
  // The plan says the DNS server it brings back is the VPN's.
  const plan = page.getByRole('dialog', { name: 'Отменить последнее исправление?' });
  await plan.getByText('Это вернёт DNS-сервер, который оставил VPN: 10.64.0.1', { exact: false }).waitFor();
  await plan.getByRole('listitem').filter({ hasText: 'com.wireguard.wg0' }).first().waitFor();
  await plan.getByRole('button', { name: 'Вернуть как было' }).click();

  const progress = page.locator('.undo-progress');
  for (const label of ['com.wireguard.wg0', 'com.wireguard.macos.login-item-helper']) {
    await progress.locator('.steps li', { hasText: `Включение элемента автозагрузки (${label})` }).locator('.badge-ok').waitFor();
  }
  await progress.getByText(/^Удалённые маршруты VPN, закрытые туннели и перезагруженные правила брандмауэра не возвращаются/).waitFor();
  assert.deepEqual(loaded(), [true, true]);
  // The window looks again, and there is nothing left to undo.
  await eventually(() => app.requests.filter((r) => r.name === 'scan_vpn').length > scans);
  await offer.waitFor({ state: 'detached' });
  // The manual DNS the VPN had set on Wi-Fi is back too.
  assert.deepEqual(app.state().services[0].manual_dns, ['10.64.0.1']);
});
