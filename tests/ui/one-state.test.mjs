// One state of the Mac behind every tab, report and button, on a Mac with
// a connected VPN, through the real back end.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { eventually, openApp } from './harness.mjs';

test('the report says what the window says; after stop-all no button or tab works from the old state', async (t) => {
  const app = await openApp({ scenario: 'active-vpn' });
  t.after(() => app.close());
  const { page } = app;
  const network = page.getByRole('tabpanel', { name: 'Сеть' });

  // The saved report calls the connected VPN what the window calls it.
  await network.getByText(/Вы подключены через VPN/).first().waitFor();
  await network.getByRole('button', { name: 'Сохранить в отчёт' }).first().click();
  await eventually(() => app.requests.some((r) => r.name === 'save_report'));
  const report = app.requests.find((r) => r.name === 'save_report').args.content;
  assert.ok(report.startsWith('Статус сети: подключена через VPN\n'), report.slice(0, 80));
  assert.ok(!report.includes('обнаружены проблемы'));

  // Stop-all, its plan confirmed: nothing is left to disconnect.
  await page.getByRole('tab', { name: 'VPN' }).click();
  const vpn = page.getByRole('tabpanel', { name: 'VPN' });
  await vpn.getByRole('button', { name: 'Разорвать' }).first().waitFor();
  await vpn.getByRole('button', { name: 'Остановить все VPN и восстановить сеть' }).click();
  const plan = page.getByRole('dialog', { name: 'Остановить все VPN и восстановить сеть?' });
  await plan.getByRole('button', { name: 'Остановить и восстановить' }).click();
  await vpn.getByText('🟢 Активных VPN-процессов нет (найдены только установленные следы)').waitFor({ timeout: 20000 });
  await eventually(async () => (await page.getByRole('button', { name: 'Разорвать' }).count()) === 0);

  // Shown again, the Network tab checks again and offers nothing from before.
  const checks = () => app.requests.filter((r) => r.name === 'diagnose_network').length;
  const before = checks();
  await page.getByRole('tab', { name: 'Сеть' }).click();
  await eventually(() => checks() === before + 1);
  await network.getByText('Сеть в порядке, следов сбоя VPN нет').waitFor({ timeout: 20000 });
  assert.equal(await network.getByText(/Вы подключены через VPN/).count(), 0);
  assert.equal(await network.getByRole('button', { name: 'Завершить' }).count(), 0);
});
