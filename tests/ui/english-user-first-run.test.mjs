// An English-speaking user opens the program for the first time, with no
// settings file, on a Mac a crashed VPN left broken. The first run is
// Russian until they pick English; the log and the report files stay
// Russian whatever the language; nothing goes to the internet until they
// ask for the internet check.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { eventually, openApp } from './harness.mjs';

const count = (app, name) => app.requests.filter((r) => r.name === name).length;

// A log line as the panel and its copy write it.
const LOG_LINE = /^\[\d\d:\d\d:\d\d\] \[(Сеть|Здоровье Mac|Безопасность|VPN)\] (OK|ERR) — [^:]*[А-Яа-яЁё][^:]*: .*$/;

test('an English-speaking first run: Russian, then English on request; the log and reports Russian; no unasked internet check', async (t) => {
  const app = await openApp({ scenario: 'vpn-leftovers', consent: null, systemLanguage: 'en-US' });
  t.after(() => app.close());
  const { page } = app;
  const rootLang = () => page.locator('.app-root').getAttribute('lang');

  // Russian from the first screen: the consent screen, with the system's
  // language only offered, in that language.
  const accept = page.getByRole('button', { name: 'Принять и продолжить' });
  await accept.waitFor();
  await page.getByRole('heading', { name: 'Перед началом' }).waitFor();
  assert.equal(await rootLang(), 'ru');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'ru');
  const offer = page.getByRole('button', { name: 'Switch to English?' });
  if ((await offer.count()) > 0) assert.equal(await offer.getAttribute('lang'), 'en');
  await page.getByRole('checkbox').nth(0).check();
  await page.getByRole('checkbox').nth(1).check();
  await accept.click();
  await page.getByRole('tab', { name: 'Сеть' }).waitFor();
  await page.getByText('Обнаружены проблемы').waitFor();

  // English, picked in Settings.
  await page.getByRole('tab', { name: 'Настройки' }).click();
  await page.getByRole('button', { name: 'English', exact: true }).click();
  await page.getByRole('tab', { name: 'Settings' }).waitFor();
  assert.equal(await rootLang(), 'en');
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'ru');
  await eventually(() => {
    const settings = JSON.parse(readFileSync(`${app.settingsDir}/settings.json`, 'utf8'));
    return settings.language === 'en' && settings.consent_accepted === true;
  });

  // Shown again, the Network tab checks again, in English words.
  const checks = count(app, 'diagnose_network');
  await page.getByRole('tab', { name: 'Network' }).click();
  await eventually(() => count(app, 'diagnose_network') === checks + 1);
  const network = page.getByRole('tabpanel', { name: 'Network' });
  await network.getByText('Full-tunnel routes left over from a VPN — network restore is recommended').waitFor();
  await network.getByText('Issues detected').waitFor();
  await network.getByRole('heading', { name: /^Active utun interfaces \(\d+\)$/ }).waitFor();
  await network.getByRole('heading', { name: 'Suspicious routes (2)' }).waitFor();
  await network.getByRole('heading', { name: 'Proxies (HTTP/HTTPS/SOCKS/PAC) (1)' }).waitFor();
  await network.getByRole('button', { name: 'Kill', exact: true }).waitFor();
  await network.getByRole('textbox', { name: 'VPN daemon process name (optional)' }).waitFor();

  // The report is saved under its Russian title, its headings Russian.
  await network.getByRole('button', { name: 'Save to report', exact: true }).first().click();
  const status = network.getByText(/^Saved: /);
  await status.waitFor();
  const path = (await status.textContent()).slice('Saved: '.length);
  assert.match(path, /KorvelVPNMedic-Reports\/Сеть-Проверка_\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.txt$/);
  const report = readFileSync(path, 'utf8');
  assert.match(report, /^Сеть — Проверка — [^\n]*\n=+\n\nСтатус сети: обнаружены проблемы\n\nDNS-серверы:\n {2}\(пусто\)\n\nАктивные utun:/);
  assert.match(report, /\n\nПодозрительные маршруты:\n {2}- 0\/1 /);
  assert.match(report, /\n\n— Report made with Korvel VPN Medic/);

  // Nothing has asked the internet yet: opening, switching tabs and saving
  // leave that to the button.
  assert.equal(count(app, 'check_internet'), 0);
  await page.getByRole('tab', { name: 'Mac Health' }).click();
  await page.getByRole('tab', { name: 'Network' }).click();
  await eventually(() => count(app, 'diagnose_network') === checks + 2);
  assert.equal(count(app, 'check_internet'), 0);
  await network.getByRole('button', { name: 'Check the internet' }).click();
  await network.locator('.internet-line').getByText(/^No internet: /).waitFor();
  assert.equal(count(app, 'check_internet'), 1);

  // The log: Russian tabs and actions, one line per entry, in English too.
  const toggle = page.getByRole('button', { name: /^Log \(\d+\)/ });
  await toggle.click();
  await page.getByRole('button', { name: 'Copy log' }).click();
  await page.getByRole('button', { name: 'Copied ✓' }).waitFor();
  const lines = app.clipboard.at(-1).split('\n');
  const entries = Number(/\((\d+)\)/.exec(await toggle.textContent())[1]);
  assert.equal(lines.length, entries);
  for (const line of lines) assert.match(line, LOG_LINE);
  const actions = lines.map((line) => / — ([^:]*):/.exec(line)[1]);
  for (const action of ['Проверить сеть', 'Сохранить в отчёт', 'Проверить нагрузку Mac', 'Проверить интернет']) {
    assert.ok(actions.includes(action), action);
  }
  assert.ok(lines.some((line) => /\[Сеть\] OK — Проверить сеть: DNS: нет; utun: \d+; подозрительных маршрутов: 2; здорова: нет$/.test(line)));
  assert.ok(lines.some((line) => /\[Сеть\] OK — Сохранить в отчёт: \/.*Сеть-Проверка_/.test(line)));
  // What the window adds to a detail speaks the user's language.
  assert.ok(lines.some((line) => /\[Сеть\] OK — Проверить интернет: online: no; first failure: /.test(line)));
  assert.equal(await page.locator('.log-line .log-tab[lang="ru"]').count(), entries);
});
