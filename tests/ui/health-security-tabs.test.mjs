// The Mac Health and Security tabs on the simulated Mac through the real back end.
import assert from "node:assert/strict";
import { test } from "node:test";
import { eventually, openApp, patchedScenario } from "./harness.mjs";

test("health: verdict, programs by name, launch lists and the disk in words", async (t) => {
  const app = await openApp({ scenario: "active-vpn" });
  t.after(() => app.close());
  await app.page.getByRole("tab", { name: "Здоровье Mac" }).click();
  const page = app.page.getByRole("tabpanel", { name: "Здоровье Mac" });
  await page.getByRole("heading", { name: "Топ по CPU" }).waitFor();
  await page.getByRole("heading", { name: "Топ по памяти" }).waitFor();
  await page.getByRole("columnheader", { name: "Команда" }).first().waitFor();
  await page
    .getByRole("heading", { name: "Launch Daemons (система) (1)" })
    .waitFor();
  await page.getByText("com.wireguard.wg0.plist").first().waitFor();
  await page
    .getByText(
      /Всё в порядке|Есть на что обратить внимание|Обнаружены проблемы/,
    )
    .waitFor();

  // A program by its name; its full path under it on hover and on keyboard focus alike.
  const medic = page
    .locator(".program-cell", { hasText: "korvel-vpn-medic" })
    .first();
  await medic.getByText("(Korvel VPN Medic)").waitFor();
  const path = medic.getByRole("tooltip");
  const fullPath =
    "/Applications/Korvel VPN Medic.app/Contents/MacOS/korvel-vpn-medic";
  assert.equal(await path.isVisible(), false);
  await medic.focus();
  assert.equal(await path.textContent(), fullPath);
  assert.equal(await path.isVisible(), true);
  await medic.blur();
  assert.equal(await path.isVisible(), false);
  await medic.hover();
  assert.equal(await path.isVisible(), true);

  // df -h /: 460Gi with 262Gi free is 43% used (not the Capacity column's 42%).
  const disk = page.locator(".disk-card");
  await disk.getByRole("heading", { name: "Диск (df -h /)" }).waitFor();
  await disk.getByText("Занято 43% диска").waitFor();
  await disk.getByText("Свободно 281 ГБ из 494 ГБ").waitFor();
  assert.equal(await disk.locator("meter").getAttribute("value"), "43");
  const raw = disk.getByText("/dev/disk3s1s1", { exact: false });
  assert.equal(await raw.isVisible(), false);
  await disk.getByText("Подробности").click();
  assert.equal(await raw.isVisible(), true);

  const log = app.actionLog().find((r) => r.tab === "health");
  assert.equal(log.action, "check");
  const checks = () =>
    app.requests.filter((r) => r.name === "check_mac_health").length;
  assert.equal(checks(), 1);
  // Shown again, the tab checks again; the report stays in view meanwhile.
  await app.page.getByRole("tab", { name: "Сеть" }).click();
  await app.page.getByRole("tab", { name: "Здоровье Mac" }).click();
  await eventually(() => checks() === 2);
  await page.getByRole("heading", { name: "Топ по CPU" }).waitFor();
});

test("security: badges in words, findings instead of tool lines, and the firewall and Gatekeeper fixes", async (t) => {
  const scenario = patchedScenario("active-vpn", (s) => {
    s.gatekeeper = "disabled";
    s.firewall = 0;
  });
  const app = await openApp({ scenario });
  t.after(() => app.close());
  await app.page.getByRole("tab", { name: "Безопасность" }).click();
  const page = app.page.getByRole("tabpanel", { name: "Безопасность" });
  await page
    .getByText("Gatekeeper выключен — риск запуска неподписанного ПО")
    .waitFor();
  await page.getByText("Firewall выключен — рекомендуется включить").waitFor();
  await page.getByText("Gatekeeper: выключен").waitFor();
  await page.getByText("Firewall: выключен").waitFor();
  await page
    .getByRole("heading", { name: /^Автозагрузка \(persistence\) — \d+$/ })
    .waitFor();
  assert.ok((await page.locator(".persistence li").count()) >= 2);
  assert.ok(
    (await page
      .locator(".persistence")
      .getByRole("button", { name: "Отключить" })
      .count()) >= 2,
  );

  // One VPN profile, without the listing's header line; one port as program, port and reach.
  const card = (title) =>
    page.locator(".findings-card", {
      has: app.page.getByRole("heading", { name: title }),
    });
  const profiles = card("VPN-профили (scutil --nc) (1)");
  assert.deepEqual(await profiles.locator(".findings li").allInnerTexts(), [
    "WireGuard\nVPN из приложения com.wireguard.macos\nподключён",
  ]);
  const header = profiles.getByText("Available network connection services", {
    exact: false,
  });
  assert.equal(await header.isVisible(), false);
  await profiles.getByText("Подробности").click();
  assert.equal(await header.isVisible(), true);
  const ports = card("Слушающие порты (1)");
  // macOS's own AirPlay receiver: information, not a door left open.
  assert.deepEqual(await ports.locator(".findings li").allInnerTexts(), [
    "ControlCe\nPID 488\nпорт 7000\nприёмник AirPlay в macOS",
  ]);
  assert.equal(await ports.locator(".badge-warn").count(), 0);

  await page.getByRole("button", { name: "Включить Firewall" }).click();
  await eventually(
    async () =>
      (await page
        .getByRole("button", { name: "Включить Firewall" })
        .count()) === 0,
    15000,
  );
  await page.getByRole("button", { name: "Включить Gatekeeper" }).click();
  await eventually(
    async () =>
      (await page
        .getByRole("button", { name: "Включить Gatekeeper" })
        .count()) === 0,
    15000,
  );
  await page.getByText("Базовая защита включена").waitFor();
  await page.getByText("Gatekeeper: включён").waitFor();
  await page.getByText("Firewall: включён").waitFor();
  const fixes = app
    .actionLog()
    .filter((r) => r.action === "apply")
    .map((r) => r.detail.fix);
  assert.deepEqual(fixes, ["firewall_on", "gatekeeper_on"]);
  // Shown again, the tab checks again.
  const checks = () =>
    app.requests.filter((r) => r.name === "check_security").length;
  const before = checks();
  await app.page.getByRole("tab", { name: "VPN" }).click();
  await app.page.getByRole("tab", { name: "Безопасность" }).click();
  await eventually(() => checks() === before + 1);
});

// The user's own names on this Mac (programs, files, VPN names) are Latin in
// this scenario, so any Cyrillic on screen is a text left untranslated.
for (const { language, tab, ok } of [
  { language: "en", tab: "Security", ok: "Firewall: off" },
  { language: "zh", tab: "安全", ok: "防火墙：已关闭" },
]) {
  test(`security in ${language}: no Russian on screen, details open or closed`, async (t) => {
    const app = await openApp({ scenario: "active-vpn", language });
    t.after(() => app.close());
    const { page } = app;
    await page.getByRole("tab", { name: tab }).click();
    await page.getByText(ok).waitFor();
    // Other tabs stay in the page, hidden: look inside this one.
    const security = page.locator(".security-tab");
    await security.locator(".findings-card").first().waitFor();
    const cyrillic = async () =>
      (await page.locator("body").innerText()).match(/[А-Яа-яЁё][^\n]*/g) ?? [];
    assert.deepEqual(await cyrillic(), []);
    // The tools' own words wait behind "Details".
    assert.doesNotMatch(
      await page.locator("body").innerText(),
      /assessments|State =|\[(user|system)\]|Available network/,
    );
    for (const summary of await security.locator("details > summary").all())
      await summary.click();
    assert.deepEqual(await cyrillic(), []);
  });
}
