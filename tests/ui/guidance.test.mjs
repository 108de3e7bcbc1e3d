// An English-speaking user is led by one next step at a time: the hotel
// Wi-Fi's sign-in page one click away, focus that stays on the work they
// confirmed, a saved report they can find, and an undo that shows what it
// brings back before it runs.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { test } from 'node:test';
import { eventually, openApp } from './harness.mjs';

const focused = (page) =>
  page.evaluate(() => {
    const at = document.activeElement;
    return at === null || at === document.body ? 'body' : `${at.tagName} ${at.textContent.trim()}`;
  });

test('on a hotel Wi-Fi the sign-in page is one click away, and restoring is not what is recommended', async (t) => {
  const app = await openApp({ scenario: 'captive-portal', language: 'en', systemLanguage: 'en-US' });
  t.after(() => app.close());
  const { page } = app;
  const network = page.getByRole('tabpanel', { name: 'Network' });
  await network.getByRole('button', { name: 'Check the internet' }).first().click();
  const next = network.locator('.next-step-banner');
  const open = next.getByRole('button', { name: 'Open the sign-in page' });
  await open.waitFor();
  assert.equal(await next.getByRole('button', { name: 'Restore network' }).count(), 0);
  assert.equal(await network.getByRole('button', { name: 'Restore network' }).getAttribute('class'), 'secondary');
  await open.click();
  // Exactly the check's own page, in the browser.
  await eventually(() => app.calls().some((argv) => argv[0] === 'open' && /^http:\/\/[^/]+\/hotspot-detect\.html$/.test(argv[1] ?? '')));
  assert.deepEqual(
    app.requests.filter((r) => r.name === 'apply_fix').map((r) => r.args.fixId),
    ['open_check_page'],
  );
});

test('a restore keeps focus off the page body, and undo shows the SOCKS proxy it brings back before it runs', async (t) => {
  const app = await openApp({ scenario: 'vpn-leftovers', language: 'en', systemLanguage: 'en-US' });
  t.after(() => app.close());
  const { page } = app;
  const network = page.getByRole('tabpanel', { name: 'Network' });
  // The one recommendation, with its button inside it.
  const restore = network.locator('.next-step-banner').getByRole('button', { name: 'Restore network' });
  await restore.click();
  const plan = page.getByRole('dialog', { name: 'Restore the network?' });
  await plan.getByRole('button', { name: /^Restore/ }).click();
  await plan.waitFor({ state: 'detached' });
  assert.notEqual(await focused(page), 'body');
  await network.getByRole('heading', { name: 'Restore progress' }).waitFor();
  await eventually(async () => (await focused(page)) !== 'body' && !(await page.locator('.progress-line:visible').count()));
  assert.notEqual(await focused(page), 'body');

  // Undo first shows its plan in the window: the proxy the VPN left, said plainly.
  const undoes = () => app.requests.filter((r) => r.name === 'undo_last_repair').length;
  await network.getByRole('button', { name: 'Undo last repair' }).click();
  const undo = page.getByRole('dialog', { name: 'Undo the last repair?' });
  await undo.getByText('127.0.0.1:1080', { exact: false }).first().waitFor();
  await undo.getByText('This brings back the proxy your VPN left behind', { exact: false }).waitFor();
  assert.equal(undoes(), 0);
  // Cancelled, nothing ran; confirmed, it runs once.
  await undo.getByRole('button', { name: 'Cancel' }).click();
  assert.equal(undoes(), 0);
  await network.getByRole('button', { name: 'Undo last repair' }).click();
  await undo.getByRole('button', { name: /^(Undo|Put back)/ }).click();
  await eventually(() => undoes() === 1);
  await eventually(() => app.state().services[0].socks_proxy?.enabled === true);
  // The undone restore's steps leave the screen.
  await network.getByRole('heading', { name: 'Restore progress' }).waitFor({ state: 'detached' });
});

test('a saved report can be found: "Show in Finder" follows "Save to report" and reveals the file', async (t) => {
  const app = await openApp({ scenario: 'vpn-leftovers', language: 'en', systemLanguage: 'en-US' });
  t.after(() => app.close());
  const { page } = app;
  const network = page.getByRole('tabpanel', { name: 'Network' });
  const row = network.locator('.report-actions').first();
  await row.getByRole('button', { name: 'Save to report' }).click();
  const show = row.getByRole('button', { name: 'Show in Finder' });
  await show.waitFor();
  const order = await row
    .getByRole('button')
    .evaluateAll((buttons) => buttons.map((b) => b.textContent.trim()));
  assert.ok(order.indexOf('Show in Finder') > order.indexOf('Save to report'), order.join(' | '));
  // The whole path is there to read.
  const status = (await row.locator('.report-path').textContent()).trim();
  assert.match(status, /^Saved: \/.*\.txt$/);
  await show.click();
  const path = status.slice('Saved: '.length);
  await eventually(() => app.calls().some((argv) => argv[0] === 'open' && argv[1] === '-R' && argv[2]?.endsWith(path.slice(path.lastIndexOf('/')))));
});

test('a DNS rule a quit VPN left is set aside by the restore and put back by undo, each said before it runs', async (t) => {
  const app = await openApp({ scenario: 'dns-leftovers', language: 'en', systemLanguage: 'en-US' });
  t.after(() => app.close());
  const { page } = app;
  const rule = join(app.simDir, 'sysroot', 'etc', 'resolver', 'search.tailscale');
  const bytes = readFileSync(rule);
  const network = page.getByRole('tabpanel', { name: 'Network' });
  await network.getByText('DNS rules of a VPN that is no longer running are still there: search.tailscale', { exact: false }).waitFor();
  await network.locator('.next-step-banner').getByRole('button', { name: 'Restore network' }).click();
  const plan = page.getByRole('dialog', { name: 'Restore the network?' });
  // The user's own rule is not in the plan.
  await plan.getByText('Set aside the DNS rules a VPN left behind: search.tailscale.', { exact: false }).waitFor();
  assert.equal(await plan.getByText('test', { exact: true }).count(), 0);
  await plan.getByRole('button', { name: /^Restore/ }).click();
  await eventually(() => !existsSync(rule));
  assert.ok(existsSync(join(app.simDir, 'sysroot', 'etc', 'resolver', 'test')));

  await network.getByRole('button', { name: 'Undo last repair' }).click();
  const undo = page.getByRole('dialog', { name: 'Undo the last repair?' });
  await undo.getByText('Put the DNS rule back: search.tailscale').waitFor();
  await undo.getByRole('button', { name: /^(Undo|Put back)/ }).click();
  await eventually(() => existsSync(rule));
  assert.deepEqual(readFileSync(rule), bytes);
});

test('undo runs what its card showed: an undo file changed since runs nothing and the new offer is asked about', async (t) => {
  const app = await openApp({ scenario: 'vpn-leftovers', language: 'en', systemLanguage: 'en-US' });
  t.after(() => app.close());
  const { page } = app;
  const network = page.getByRole('tabpanel', { name: 'Network' });
  await network.locator('.next-step-banner').getByRole('button', { name: 'Restore network' }).click();
  const plan = page.getByRole('dialog', { name: 'Restore the network?' });
  await plan.getByRole('button', { name: /^Restore/ }).click();
  await network.getByRole('heading', { name: 'Restore progress' }).waitFor();
  await network.getByRole('button', { name: 'Undo last repair' }).click();
  const undo = page.getByRole('dialog', { name: 'Undo the last repair?' });
  await undo.getByText('127.0.0.1:1080', { exact: false }).first().waitFor();

  // Something rewrites the undo file while the question is open.
  const file = join(app.simDir, 'home', 'Library', 'Application Support', 'NetworkMedic', 'undo.json');
  const record = JSON.parse(readFileSync(file, 'utf8'));
  record.settings[0].dns_servers = ['203.0.113.66'];
  writeFileSync(file, JSON.stringify(record));
  await undo.getByRole('button', { name: /^(Undo|Put back)/ }).click();
  const undoes = () => app.requests.filter((r) => r.name === 'undo_last_repair');
  await eventually(() => undoes().length === 1);
  assert.match(undoes()[0].args.undoToken, /^[0-9a-f]{64}$/);
  // Nothing ran; the window says so and asks about what undo would do now.
  const asked = page.getByRole('dialog', { name: 'Undo the last repair?' });
  await asked.getByText('What undo would do has changed since you looked', { exact: false }).waitFor();
  assert.equal(app.state().services[0].socks_proxy?.enabled, false);
  await asked.getByText('203.0.113.66', { exact: false }).first().waitFor();
  await asked.getByRole('button', { name: /^(Undo|Put back)/ }).click();
  await eventually(() => undoes().length === 2);
  assert.notEqual(undoes()[1].args.undoToken, undoes()[0].args.undoToken);
  await eventually(() => app.state().services[0].socks_proxy?.enabled === true);
});

test('a plan that cannot be worked out is said; the repair runs without one only after a second yes', async (t) => {
  const app = await openApp({ scenario: 'vpn-leftovers', language: 'en', systemLanguage: 'en-US', fail: ['plan_restore'] });
  t.after(() => app.close());
  const { page } = app;
  const network = page.getByRole('tabpanel', { name: 'Network' });
  const restores = () => app.requests.filter((r) => r.name === 'restore_network');
  const open = async () => {
    await network.locator('.next-step-banner').getByRole('button', { name: 'Restore network' }).click();
    return page.getByRole('dialog', { name: 'Restore the network?' });
  };
  let dialog = await open();
  await dialog.getByRole('button', { name: 'Try again' }).waitFor();
  await dialog.getByRole('button', { name: 'Try again' }).click();
  await eventually(() => app.requests.filter((r) => r.name === 'plan_restore').length === 2);
  // Run without a plan asks once more; called off there, nothing was sent.
  await dialog.getByRole('button', { name: 'Run without a plan' }).click();
  const sure = page.getByRole('dialog', { name: 'Run without seeing the steps?' });
  await sure.getByRole('button', { name: 'Cancel' }).click();
  await sure.waitFor({ state: 'detached' });
  assert.equal(restores().length, 0);
  dialog = await open();
  await dialog.getByRole('button', { name: 'Run without a plan' }).click();
  await sure.getByRole('button', { name: 'Run anyway' }).click();
  await eventually(() => restores().length === 1);
  assert.equal(restores()[0].args.planToken, undefined);
  await network.getByRole('heading', { name: 'Restore progress' }).waitFor();
});
