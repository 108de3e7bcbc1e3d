// A user who picks English or Chinese sees that language from the screen to
// the saved report: the repair flows of the Network and VPN tabs hold no
// Russian text, only the names of the user's own things.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { openApp } from './harness.mjs';

// Lines with Cyrillic letters in them.
const russian = (text) => text.split('\n').filter((line) => /[\u0400-\u04ff]/.test(line));

// Everything readable on screen now, the log panel included, and the copied log.
async function screenAndLog(app, words) {
  const { page } = app;
  const toggle = page.getByRole('button', { name: new RegExp(`^${words.log} \\(\\d+\\)`) });
  if ((await toggle.getAttribute('aria-expanded')) !== 'true') await toggle.click();
  await page.getByRole('button', { name: words.copyLog }).click();
  return [await page.evaluate(() => document.body.innerText), app.clipboard.at(-1)];
}

// Saves the report of the section `within` and reads the file back.
async function savedReport(page, within, words) {
  await within.getByRole('button', { name: words.save, exact: true }).click();
  const status = page.getByText(new RegExp(`^${words.saved}`));
  await status.waitFor();
  const path = (await status.textContent()).slice(words.saved.length);
  return { path, text: readFileSync(path, 'utf8') };
}

const LANGUAGES = [
  {
    language: 'en',
    bad: 'Problems found',
    offline: 'No internet: ',
    restore: 'Restore network',
    restoreDialog: 'Restore the network?',
    restoreConfirm: 'Restore',
    again: 'Internet works again ✓',
    progress: 'Restore progress',
    step: 'Removing the VPN route 128.0.0.0/1',
    vpnTab: 'VPN',
    stopAll: 'Stop all VPNs and restore network',
    stopDialog: 'Stop all VPNs and restore the network?',
    stopConfirm: 'Stop and restore',
    stopDone: 'What was done',
    log: 'Log',
    copyLog: 'Copy log',
    save: 'Save report',
    saved: 'Saved: ',
    restoreFile: /Network-Restore_[\d_-]+\.txt$/,
    vpnFile: /\/VPN_[\d_-]+\.txt$/,
  },
  {
    language: 'zh',
    bad: '检测到问题',
    offline: '没有互联网：',
    restore: '恢复网络',
    restoreDialog: '恢复网络？',
    restoreConfirm: '恢复',
    again: '互联网已恢复正常 ✓',
    progress: '恢复进度',
    step: '删除 VPN 路由 128.0.0.0/1',
    vpnTab: 'VPN',
    stopAll: '停止所有 VPN 并恢复网络',
    stopDialog: '停止所有 VPN 并恢复网络？',
    stopConfirm: '停止并恢复',
    stopDone: '已完成的操作',
    log: '日志',
    copyLog: '复制日志',
    save: '保存报告',
    saved: '已保存：',
    restoreFile: /网络-恢复_[\d_-]+\.txt$/,
    vpnFile: /\/VPN_[\d_-]+\.txt$/,
  },
];

for (const words of LANGUAGES) {
  test(`${words.language}: leftovers restored through the plan, no Russian on screen, in the log or the report`, async (t) => {
    const app = await openApp({ scenario: 'vpn-leftovers', language: words.language });
    t.after(() => app.close());
    const { page } = app;
    await page.getByText(words.bad).waitFor();
    // Why the internet is down is the program's own words: in the language
    // too, the proxy it went through included.
    const offline = page.locator('.internet-line');
    await offline.getByText(words.offline).waitFor();
    assert.match(await offline.innerText(), /127\.0\.0\.1:1080/);
    if (words.language !== 'en') assert.doesNotMatch(await offline.innerText(), /[a-z]+ [a-z]+ [a-z]+/);
    await page.getByRole('button', { name: words.restore, exact: true }).click();
    const dialog = page.getByRole('dialog', { name: words.restoreDialog });
    await dialog.getByRole('button', { name: words.restoreConfirm, exact: true }).click();
    await page.locator('.internet-line').getByText(words.again).waitFor({ timeout: 20000 });
    const progress = page.locator('.restore-progress');
    await progress.getByText(words.step).waitFor();

    const [screen, log] = await screenAndLog(app, words);
    assert.deepEqual(russian(screen), []);
    assert.deepEqual(russian(log), []);
    const report = await savedReport(page, progress, words);
    assert.match(report.path, words.restoreFile);
    assert.deepEqual(russian(report.text), []);
    assert.ok(report.text.includes(words.step));
  });

  test(`${words.language}: stop all VPNs, no Russian on screen, in the log or the report`, async (t) => {
    const app = await openApp({ scenario: 'active-vpn', language: words.language });
    t.after(() => app.close());
    const { page } = app;
    await page.getByRole('tab', { name: words.vpnTab }).click();
    await page.getByRole('button', { name: words.stopAll }).click();
    await page
      .getByRole('dialog', { name: words.stopDialog })
      .getByRole('button', { name: words.stopConfirm })
      .click();
    await page.getByText(words.stopDone).waitFor({ timeout: 20000 });

    const [screen, log] = await screenAndLog(app, words);
    assert.deepEqual(russian(screen), []);
    assert.deepEqual(russian(log), []);
    const report = await savedReport(page, page.getByRole('tabpanel'), words);
    assert.match(report.path, words.vpnFile);
    assert.deepEqual(russian(report.text), []);
  });
}
