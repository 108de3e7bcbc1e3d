// The Mac Health and Security tabs on the simulated Mac through the real back end.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { eventually, openApp, patchedScenario } from './harness.mjs';

test('health: verdict, process tables, launch lists and disk', async (t) => {
  const app = await openApp({ scenario: 'active-vpn' });
  t.after(() => app.close());
  const { page } = app;
  await page.getByRole('tab', { name: 'Здоровье Mac' }).click();
  await page.getByRole('heading', { name: 'Топ по CPU' }).waitFor();
  await page.getByRole('heading', { name: 'Топ по памяти' }).waitFor();
  await page.getByRole('columnheader', { name: 'Команда' }).first().waitFor();
  await page.getByRole('heading', { name: 'Launch Daemons (система) (1)' }).waitFor();
  await page.getByText('com.wireguard.wg-quick.plist').first().waitFor();
  await page.getByRole('heading', { name: 'Диск (df -h /)' }).waitFor();
  await page.getByText(/Всё в порядке|Есть на что обратить внимание|Обнаружены проблемы/).waitFor();
  const log = app.actionLog().find((r) => r.tab === 'health');
  assert.equal(log.action, 'check');
});

test('security: badges, persistence with signatures, and the firewall and Gatekeeper fixes', async (t) => {
  const scenario = patchedScenario('active-vpn', (s) => {
    s.gatekeeper = 'disabled';
    s.firewall = 0;
  });
  const app = await openApp({ scenario });
  t.after(() => app.close());
  const { page } = app;
  await page.getByRole('tab', { name: 'Безопасность' }).click();
  await page.getByText('Gatekeeper выключен — риск запуска неподписанного ПО').waitFor();
  await page.getByText('Firewall выключен — рекомендуется включить').waitFor();
  await page.getByRole('heading', { name: /^Автозагрузка \(persistence\) — \d+$/ }).waitFor();
  assert.ok(await page.locator('.persistence li').count() >= 2);
  assert.ok(await page.locator('.persistence').getByRole('button', { name: 'Отключить' }).count() >= 2);

  await page.getByRole('button', { name: 'Включить Firewall' }).click();
  await eventually(async () => (await page.getByRole('button', { name: 'Включить Firewall' }).count()) === 0, 15000);
  await page.getByRole('button', { name: 'Включить Gatekeeper' }).click();
  await eventually(async () => (await page.getByRole('button', { name: 'Включить Gatekeeper' }).count()) === 0, 15000);
  await page.getByText('Базовая защита включена').waitFor();
  const fixes = app.actionLog().filter((r) => r.action === 'apply').map((r) => r.detail.fix);
  assert.deepEqual(fixes, ['firewall_on', 'gatekeeper_on']);
});
