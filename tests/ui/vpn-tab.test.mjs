// The VPN tab on the simulated Mac through the real back end.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { eventually, openApp, patchedScenario } from './harness.mjs';

async function openVpnTab(options) {
  const app = await openApp(options);
  await app.page.getByRole('tab', { name: 'VPN' }).click();
  return app;
}

test('nothing found on a clean Mac: only the banner and the scan button', async (t) => {
  const app = await openVpnTab({ scenario: 'clean' });
  t.after(() => app.close());
  const { page } = app;
  await page.getByText('VPN и их следы не обнаружены').waitFor();
  assert.equal(await page.getByRole('button', { name: 'Остановить все VPN и восстановить сеть' }).count(), 0);
  assert.equal(await page.getByRole('button', { name: 'Сохранить в отчёт' }).count(), 0);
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

  await page.getByRole('button', { name: 'Остановить все VPN и восстановить сеть' }).click();
  await eventually(() => app.dialogs.length === 1);
  assert.match(app.dialogs[0].message, /^Остановить все найденные VPN-процессы/);
  await page.getByText('🟢 Активных VPN-процессов нет (найдены только установленные следы)').waitFor({ timeout: 20000 });
  const stop = app.requests.find((r) => r.name === 'stop_all_vpn_and_restore');
  assert.deepEqual(stop.args.serviceIds, ['D1B3A1A6-5B0C-4E63-9B8E-2F4F0E6C8A11']);
  assert.equal(stop.args.daemonProcessName, null);
  assert.equal(await page.getByText(/VPN снова активен/).count(), 0);
  // The internet checks of the two tabs write their own records.
  const actions = app.actionLog().map((r) => r.action).filter((action) => action !== 'check_internet');
  assert.deepEqual(actions.slice(-2), ['stop_all_vpn', 'restore']);
});

test('stop all answered No sends nothing', async (t) => {
  const app = await openVpnTab({ scenario: 'active-vpn', dialogAnswer: 'No' });
  t.after(() => app.close());
  const { page } = app;
  await page.getByRole('button', { name: 'Остановить все VPN и восстановить сеть' }).click();
  await eventually(() => app.dialogs.length === 1);
  await page.waitForTimeout(300);
  assert.equal(app.requests.filter((r) => r.name === 'stop_all_vpn_and_restore').length, 0);
});

test('daemons that can only be disabled get the amber banner', async (t) => {
  const scenario = patchedScenario('active-vpn', (s) => {
    s.launchd_jobs[0].bootout_fails = true;
  });
  const app = await openVpnTab({ scenario });
  t.after(() => app.close());
  const { page } = app;
  await page.getByRole('button', { name: 'Остановить все VPN и восстановить сеть' }).click();
  await page.getByText(/^⚠️ com\.wireguard\.wg-quick\.plist — отключены от автозагрузки/).waitFor({ timeout: 20000 });
});

test('a VPN that comes back after the stop gets the reconnect banner', async (t) => {
  const app = await openVpnTab({ scenario: 'vpn-reconnects' });
  t.after(() => app.close());
  const { page } = app;
  await page.getByRole('button', { name: 'Остановить все VPN и восстановить сеть' }).click();
  await page.getByText(/Отключение отработало успешно, но VPN снова активен/).waitFor({ timeout: 20000 });
  const settings = page.locator('.banner').getByRole('button', { name: 'Открыть настройки расширений' });
  await settings.click();
  await page.getByText('Готово ✓').waitFor();
  assert.ok(app.calls().some((argv) => argv[0] === 'open' && argv[1] === 'x-apple.systempreferences:com.apple.LoginItems-Settings.extension'));
  // A later scan neither sets nor clears the banner.
  await page.getByRole('button', { name: 'Найти все VPN' }).click();
  await page.getByText(/VPN снова активен/).waitFor();
});

test('stopping all VPNs checks the internet again and says so at the top', async (t) => {
  const app = await openVpnTab({ scenario: 'active-vpn' });
  t.after(() => app.close());
  const { page } = app;
  await page.getByText('🟡 Есть активные VPN-процессы').waitFor();
  // The tab checks the internet only after a stop.
  assert.equal(await page.locator('.internet-line').count(), 0);
  await page.getByRole('button', { name: 'Остановить все VPN и восстановить сеть' }).click();
  await page.locator('.internet-line').getByText('Интернет снова работает ✓').waitFor({ timeout: 20000 });
  const names = app.requests.map((r) => r.name);
  assert.ok(names.lastIndexOf('check_internet') > names.indexOf('stop_all_vpn_and_restore'));
  await page.getByRole('button', { name: /Лог/ }).click();
  await page.getByText(/\[VPN\] OK — Проверка интернета после остановки VPN: в сети: да$/).waitFor();
});

test('a cancelled password window on stop all: one message, and the button stays to finish', async (t) => {
  const app = await openVpnTab({ scenario: 'cancelled-prompt' });
  t.after(() => app.close());
  const { page } = app;
  const stopAll = page.getByRole('button', { name: 'Остановить все VPN и восстановить сеть' });
  await stopAll.click();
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
  await page.locator('.log-cancelled', { hasText: '[VPN] CANCELLED — Остановить все VPN + восстановить сеть: ' }).waitFor();
});
