// An English-speaking user is led by one next step at a time: the hotel
// Wi-Fi's sign-in page one click away, focus that stays on the work they
// confirmed, a saved report they can find, and an undo that shows what it
// brings back before it runs.
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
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
