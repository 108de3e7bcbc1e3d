// The fix catalogue on a fake Mac whose runner records every argument
// vector, so every check, every fallback to the administrator shell and
// every argument's exact text can be seen.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <utility>

#include "core/paths.h"
#include "fix_catalogue.h"
#include "logger.h"
#include "fake_runner.h"
#include "support.h"

namespace medic {
namespace {

// No settings file yet: the prompt of a fix, in Russian.
const std::string kFixPrompt(admin_prompt("ru", AdminPurpose::fix));

using test::Argv;
using Answer = test::FakeRunner::Answer;
using Stubs = std::vector<std::pair<std::string, Answer>>;  // tool name, its answer

// An answer that is the same whatever the arguments.
Answer says(RunResult result) {
  return [result](const Argv&) { return result; };
}

// The osascript source that runs root's `shell` text behind the fix's prompt.
std::string admin(const std::string& shell) { return root_applescript(shell, kFixPrompt); }

TEST(IsSiteUrl, TheBaseThenASeparatorOrNothing) {
  const std::string base = "https://korvelvpn.com";
  struct Case {
    std::string url;
    bool allowed;
  };
  const Case cases[] = {
      {base, true},
      {base + "/", true},
      {base + "/uk/medic/privacy", true},
      {base + "?utm=medic", true},
      {base + "#top", true},
      {base + ".evil.example/", false},
      {base + "@evil.example/", false},
      {base + ":8443/", false},
      {base + "x", false},
      {"https://korvelvpn.co", false},
      {"http://korvelvpn.com", false},
      {"HTTPS://KORVELVPN.COM", false},
      {" " + base, false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(c.allowed, is_site_url(c.url, base));
  }
  EXPECT_FALSE(is_site_url("/", ""));  // an empty base allows nothing
}

TEST(ApplyFix, EveryFixItsChecksAndWhatRuns) {
  const Answer fail = [](const Argv& a) { return test::failed("kill: " + a[2] + ": Operation not permitted"); };
  const Answer gone = [](const Argv& a) { return test::failed("kill: " + a[2] + ": No such process"); };
  const Answer cancel = says(test::cancelled_prompt());
  const Answer vpnd = says(test::printed("/usr/local/bin/vpnd\n"));
  test::TempDir root;
  const std::string daemon = root.path() + "/Library/LaunchDaemons/com.wireguard.wg0.plist";
  ASSERT_TRUE(make_dirs(root.path() + "/Library/LaunchDaemons").has_value());
  ASSERT_TRUE(make_dirs(root.path() + "/Applications/WireGuard.app").has_value());
  ASSERT_TRUE(write_file(daemon, {"<plist/>"}).has_value());
  const std::string elsewhere = "/Users/me/Downloads/LaunchDaemons/com.security.agent.plist";
  const std::string agent = root.path() + "/Users/me/Library/LaunchAgents/it's an agent.plist";
  ASSERT_TRUE(make_dirs(root.path() + "/Users/me/Library/LaunchAgents").has_value());
  ASSERT_TRUE(write_file(agent, {"<plist/>"}).has_value());
  const std::string odd = "-R 'q' \"d\"\nÜber $(x)";
  // scutil: every stop fails; the list has one service, named "it's VPN".
  const Answer listed_by_name = [](const Argv& a) {
    if (a[2] == "stop") return test::failed("No service");
    return test::printed("Available network connection services in the current set (*=enabled):\n"
                         "* (Connected)      D1B3A1A6-5B0C-4E63-9B8E-2F4F0E6C8A11 VPN (com.x) \"it's VPN\"   [VPN:com.x]\n");
  };
  struct Case {
    std::string fix;
    std::optional<std::string> arg;
    Stubs stubs;
    bool ok;
    std::string detail;
    std::vector<Argv> calls;
    std::string sysroot = "";
    std::optional<std::string> program = std::nullopt;  // what the window showed under the pid
  };
  const Case cases[] = {
      // reveal
      {"reveal", "/Applications/Wire Guard.app", {}, true, "", {{"open", "-R", "/Applications/Wire Guard.app"}}},
      // A leading "-" would make the path an option of open.
      {"reveal", odd, {{"open", says(test::printed("  shown  \n"))}}, true, "shown", {{"open", "-R", "./" + odd}}},
      {"reveal", "/nope", {{"open", [](const Argv& a) { return test::failed("The file " + a[2] + " does not exist."); }}}, false,
       "The file /nope does not exist.", {{"open", "-R", "/nope"}}},
      {"reveal", "", {}, false, "no path", {}},
      {"reveal", std::nullopt, {}, false, "no path", {}},
      // kill_pid: as the user; as root only for another user's process,
      // and only while it still runs the command read before the prompt
      {"kill_pid", " 4242\n", {}, true, "", {{"kill", "-9", "4242"}}},
      {"kill_pid", "0042", {{"kill", fail}, {"ps", vpnd}, {"osascript", says(test::printed("root\n"))}}, true, "root",
       {{"kill", "-9", "42"}, {"ps", "-p", "42", "-o", "comm="},
        {"osascript", "-e", root_applescript(guarded_kill_shell("42", "/usr/local/bin/vpnd"), kFixPrompt)}}},
      {"kill_pid", "4242", {{"kill", fail}, {"ps", vpnd}, {"osascript", cancel}}, false,
       "0:43: execution error: User canceled. (-128)",
       {{"kill", "-9", "4242"}, {"ps", "-p", "4242", "-o", "comm="},
        {"osascript", "-e", root_applescript(guarded_kill_shell("4242", "/usr/local/bin/vpnd"), kFixPrompt)}}},
      // A stale pid is not retried as root, where it could be anyone's now.
      {"kill_pid", "4242", {{"kill", gone}}, false, "kill: 4242: No such process", {{"kill", "-9", "4242"}}},
      {"kill_pid", "4242", {{"kill", fail}, {"ps", says(test::failed(""))}}, false, "no such process",
       {{"kill", "-9", "4242"}, {"ps", "-p", "4242", "-o", "comm="}}},
      // With the program the window showed: signalled only while the pid still runs it.
      {"kill_pid", "4242", {{"ps", vpnd}}, true, "", {{"ps", "-p", "4242", "-o", "comm="}, {"kill", "-9", "4242"}},
       "", "/usr/local/bin/vpnd"},
      {"kill_pid", "4242", {{"ps", vpnd}}, true, "", {{"ps", "-p", "4242", "-o", "comm="}, {"kill", "-9", "4242"}},
       "", "vpnd"},
      {"kill_pid", "4242", {{"ps", says(test::printed("/System/Applications/TextEdit.app/Contents/MacOS/TextEdit\n"))}},
       false, "process 4242 now runs another program: not signalled", {{"ps", "-p", "4242", "-o", "comm="}}, "",
       "/usr/local/bin/vpnd"},
      {"kill_pid", "4242", {{"ps", says(test::failed(""))}}, false, "no such process",
       {{"ps", "-p", "4242", "-o", "comm="}}, "", "/usr/local/bin/vpnd"},
      // Another user's, still the same program: root, guarded again.
      {"kill_pid", "4242", {{"ps", vpnd}, {"kill", fail}, {"osascript", says(test::printed(""))}}, true, "",
       {{"ps", "-p", "4242", "-o", "comm="}, {"kill", "-9", "4242"},
        {"osascript", "-e", root_applescript(guarded_kill_shell("4242", "/usr/local/bin/vpnd"), kFixPrompt)}},
       "", "/usr/local/bin/vpnd"},
      {"kill_pid", "42a", {}, false, "invalid pid", {}},
      {"kill_pid", "-1", {}, false, "invalid pid", {}},
      {"kill_pid", "1", {}, false, "invalid pid", {}},
      {"kill_pid", "4294967295", {}, false, "invalid pid", {}},
      {"kill_pid", "4 2", {}, false, "invalid pid", {}},
      {"kill_pid", "٤٢", {}, false, "invalid pid", {}},
      {"kill_pid", "", {}, false, "invalid pid", {}},
      {"kill_pid", std::nullopt, {}, false, "invalid pid", {}},
      // open_web: only the site's own addresses
      {"open_web", "https://korvelvpn.com", {}, true, "", {{"open", "https://korvelvpn.com"}}},
      {"open_web", "https://korvelvpn.com/uk/medic?x=1#y", {}, true, "",
       {{"open", "https://korvelvpn.com/uk/medic?x=1#y"}}},
      {"open_web", "https://korvelvpn.com.evil.example/", {}, false, "url not allowed", {}},
      {"open_web", "http://korvelvpn.com/", {}, false, "url not allowed", {}},
      {"open_web", std::nullopt, {}, false, "url not allowed", {}},
      // open_settings
      {"open_settings", "x-apple.systempreferences:com.apple.LoginItems-Settings.extension", {}, true, "",
       {{"open", "x-apple.systempreferences:com.apple.LoginItems-Settings.extension"}}},
      {"open_settings", "file:///Applications", {}, false, "url not allowed", {}},
      {"open_settings", "X-apple.systempreferences:", {}, false, "url not allowed", {}},
      {"open_settings", std::nullopt, {}, false, "url not allowed", {}},
      // root-only fixes; an argument is ignored
      {"flush_dns", "ignored", {}, true, "",
       {{"osascript", "-e", admin("dscacheutil -flushcache; killall -HUP mDNSResponder")}}},
      {"gatekeeper_on", std::nullopt, {{"osascript", cancel}}, false,
       "0:43: execution error: User canceled. (-128)",
       {{"osascript", "-e", admin("spctl --master-enable")}}},
      {"firewall_on", std::nullopt, {{"osascript", says(test::printed("Firewall is enabled. (State = 1)\n"))}}, true,
       "Firewall is enabled. (State = 1)",
       {{"osascript", "-e", admin("/usr/libexec/ApplicationFirewall/socketfilterfw --setglobalstate on")}}},
      {"firewall_on", std::nullopt, {}, true, "",
       {{"osascript", "-e",
         admin("'/tmp/sim \"it'\\''s\"/usr/libexec/ApplicationFirewall/socketfilterfw' --setglobalstate on")}},
       "/tmp/sim \"it's\""},
      // disable_agent: a checked daemon as root (AsRootACheckedDaemon…),
      // anything else as the user
      {"disable_agent", elsewhere, {}, false, "refused as administrator: not directly in /Library/LaunchDaemons",
       {}, root.path()},
      // An agent: its shell text as the user; the bootout failed, the disable did not.
      {"disable_agent", agent,
       {{"plutil", says(test::printed(R"({"Label":"com.x"})"))},
        {"sh", says(test::failed("Boot-out failed: 5: Input/output error", 80))}},
       true,
       "отключён от будущей загрузки, но может оставаться активным до перезагрузки или официального "
       "удаления — macOS не даёт выгрузить этот демон немедленно",
       {{"plutil", "-convert", "json", "-o", "-", agent},
        {"sh", "-c", bootout_or_disable_shell(user_domain(), agent, std::string("com.x"))}}},
      {"disable_agent", std::nullopt, {{"sh", says(test::failed("Boot-out failed: 5: Input/output error", 5))}},
       false, "Boot-out failed: 5: Input/output error",
       {{"sh", "-c", bootout_or_disable_shell(user_domain(), "", std::nullopt)}}},
      // disconnect_vpn: as the user, then as root with the id quoted, and
      // only for a service macOS lists now
      {"disconnect_vpn", "D1B3A1A6", {}, true, "", {{"scutil", "--nc", "stop", "D1B3A1A6"}}},
      {"disconnect_vpn", "it's VPN", {{"scutil", listed_by_name}}, true, "",
       {{"scutil", "--nc", "stop", "it's VPN"}, {"scutil", "--nc", "list"},
        {"osascript", "-e", admin("scutil --nc stop 'it'\\''s VPN'")}}},
      {"disconnect_vpn", "E3A8F336-CCEB-4A29-B50A-FBAD41D84A71", {{"scutil", listed_by_name}}, true,
       "not listed by macOS any more: already gone",
       {{"scutil", "--nc", "stop", "E3A8F336-CCEB-4A29-B50A-FBAD41D84A71"}, {"scutil", "--nc", "list"}}},
      // The list could not be read: the user's own failure stands.
      {"disconnect_vpn", "D1B3A1A6", {{"scutil", says(test::failed("No service"))}}, false, "No service",
       {{"scutil", "--nc", "stop", "D1B3A1A6"}, {"scutil", "--nc", "list"}}},
      {"disconnect_vpn", "-r", {}, false, "invalid service id", {}},
      {"disconnect_vpn", "", {}, false, "no service id", {}},
      {"disconnect_vpn", std::nullopt, {}, false, "no service id", {}},
      // open_vpn_app: only the app the catalogue names for its maker, and
      // only when it is there; a path is never taken from the caller.
      {"open_vpn_app", "WireGuard", {}, true, "", {{"open", root.path() + "/Applications/WireGuard.app"}}, root.path()},
      {"open_vpn_app", "Proton VPN", {}, false, "the app is not on this Mac", {}, root.path()},
      {"open_vpn_app", "/Applications/WireGuard.app", {}, false, "not an app of the catalogue", {}, root.path()},
      {"open_vpn_app", std::nullopt, {}, false, "no app", {}},
      // ids are compared byte for byte
      {"Reveal", "/x", {}, false, "unknown fix", {}},
      {"reveal ", "/x", {}, false, "unknown fix", {}},
      {" kill_pid", "1", {}, false, "unknown fix", {}},
      {"FLUSH_DNS", std::nullopt, {}, false, "unknown fix", {}},
      {"flush-dns", std::nullopt, {}, false, "unknown fix", {}},
      {"", std::nullopt, {}, false, "unknown fix", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fix + " " + c.arg.value_or("(none)"));
    test::FakeMac mac;
    Platform& platform = mac.platform;
    platform.site_base_url = "https://korvelvpn.com";
    platform.sysroot = c.sysroot;
    for (const auto& [tool, answer] : c.stubs) mac.runner.on({tool}, answer);
    mac.runner.on({}, test::printed(""));  // every other tool succeeds, saying nothing
    FixResult result = apply_fix(mac.ctx(), c.fix, c.arg, c.program);
    EXPECT_EQ(c.ok, result.ok);
    EXPECT_EQ(c.detail, result.detail);
    EXPECT_EQ(c.calls, mac.runner.calls());

    // Exactly one record per call, known fix or not.
    Result<std::string> log = read_file(action_log_path(platform).value());
    ASSERT_TRUE(log.has_value());
    ASSERT_EQ(1, std::count(log->begin(), log->end(), '\n'));
    Json record = parse_json(*log).value();
    EXPECT_EQ("fix", record["tab"]);
    EXPECT_EQ("apply", record["action"]);
    Json detail = Json::object();
    detail["arg"] = c.arg ? Json(*c.arg) : Json(nullptr);
    detail["detail"] = c.detail;
    detail["fix"] = c.fix;
    detail["ok"] = c.ok;
    EXPECT_EQ(to_text(detail), to_text(record["detail"]));
  }
}

// A daemon's list directly in a LaunchDaemons folder root owns goes to root;
// only root can give the test such a folder.
TEST(ApplyFix, AsRootACheckedDaemonIsUnloadedAsRoot) {
  if (::geteuid() != 0) GTEST_SKIP() << "runs as root only: the daemon folder must be root's";
  test::TempDir root;
  const std::string daemon = root.path() + "/Library/LaunchDaemons/com.wireguard.wg0.plist";
  ASSERT_TRUE(make_dirs(root.path() + "/Library/LaunchDaemons").has_value());
  ASSERT_TRUE(write_file(daemon, {"<plist/>"}).has_value());
  test::FakeMac mac;
  mac.platform.sysroot = root.path();
  mac.runner.on({"plutil"}, test::printed(R"({"Label":"com.wireguard.wg0"})")).on({"osascript"}, test::printed(""));
  FixResult result = apply_fix(mac.ctx(), "disable_agent", daemon, std::nullopt);
  EXPECT_EQ((FixResult{true, "выгружен немедленно", Code::unloaded_now}), result);
  EXPECT_EQ((std::vector<Argv>{
                {"plutil", "-convert", "json", "-o", "-", daemon},
                {"osascript", "-e",
                 root_applescript(root_file_guard(daemon, bootout_or_disable_shell("system", daemon,
                                                                                   std::string("com.wireguard.wg0"))),
                                  kFixPrompt)}}),
            mac.runner.calls());
}

TEST(ApplyFix, AToolThatCannotStartFailsWithTheOsText) {
  test::FakeMac mac;  // no tool answers
  EXPECT_EQ((FixResult{false, "No such file or directory (os error 2)"}), apply_fix(mac.ctx(), "reveal", "/x"));
}

}  // namespace
}  // namespace medic
