// Settings, report files and single fixes end to end: the CLI on the
// simulated Mac, checking the answers, the bytes on disk, the action log,
// what the fake tools were asked to do and what really changed.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>

#include "core/clock.h"
#include "core/paths.h"
#include "core/platform.h"
#include "fake_runner.h"
#include "fixes.h"
#include "support.h"

namespace medic {
namespace {

// No settings file yet: the prompt of a fix, in Russian.
const std::string kFixPrompt(admin_prompt("ru", AdminPurpose::fix));

using test::run_cli_in_sim;
using test::TempDir;

const char* const kSettings = "/home/Library/Application Support/KorvelVPNMedic/settings.json";

using test::replace_all;

TEST(SettingsCli, LanguageThenConsentOnAFreshHome) {
  TempDir sim;
  auto invoke = [&](const char* command, const char* args) {
    return run_cli_in_sim("clean", sim.path(), {"invoke", command, args});
  };
  auto fresh = invoke("load_settings", "{}");
  ASSERT_EQ(0, fresh.exit_status) << fresh.err;
  // Beside the settings, what "Copy for support" hides: the login name and the Mac's name.
  const std::string names = ",\"user_name\":" + to_text(Json(login_name().value())) + ",\"computer_name\":\"Simulated Mac\"}\n";
  EXPECT_EQ("{\"language\":\"ru\",\"consent_accepted\":false" + names, fresh.out);
  EXPECT_FALSE(std::filesystem::exists(sim.path() + kSettings));

  EXPECT_EQ("null\n", invoke("set_language", R"({"language":"en"})").out);
  EXPECT_EQ("null\n", invoke("set_consent", R"({"accepted":true})").out);
  EXPECT_EQ("{\n  \"language\": \"en\",\n  \"consent_accepted\": true\n}",
            read_file(sim.path() + kSettings).value());
  EXPECT_EQ("{\"language\":\"en\",\"consent_accepted\":true" + names, invoke("load_settings", "{}").out);
  EXPECT_EQ("\"1.0.0\"\n", invoke("app_version", "{}").out);
  EXPECT_FALSE(std::filesystem::exists(sim.path() + "/home/Library/Logs"));  // nothing logged
}

TEST(SettingsCli, AWriteCutShortKeepsTheOldFile) {
  // A file-size limit makes the write fail part-way, as a full disk would
  // (permissions cannot: the tests run as root).
  TempDir sim;
  ASSERT_EQ(0, run_cli_in_sim("clean", sim.path(), {"invoke", "set_consent", R"({"accepted":true})"})
                   .exit_status);
  const std::string before = read_file(sim.path() + kSettings).value();
  Json args = {{"language", std::string(4096, 'x')}};
  auto r = test::run_in_sim("clean", sim.path(),
                            {"sh", "-c", "trap '' XFSZ; ulimit -f 1; exec \"$0\" \"$@\"",
                             test::cli_path(), "invoke", "set_language", to_text(args)});
  EXPECT_EQ(1, r.exit_status);
  EXPECT_EQ("File too large (os error 27)\n", r.err);
  EXPECT_EQ("", r.out);
  EXPECT_EQ(before, read_file(sim.path() + kSettings).value());
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(
           std::filesystem::path(sim.path() + kSettings).parent_path())) {
    names.push_back(e.path().filename());
  }
  EXPECT_EQ(std::vector<std::string>{"settings.json"}, names);  // no temporary file left
}

TEST(ReportCli, NameAndFirstLineShareOneLocalInstant) {
  TempDir sim;
  const std::string folder = sim.path() + "/home/Documents/KorvelVPNMedic-Reports";
  auto dir = run_cli_in_sim("clean", sim.path(), {"invoke", "reports_dir_path"});
  EXPECT_EQ(to_text(Json(folder)) + "\n", dir.out);
  EXPECT_FALSE(std::filesystem::exists(folder));

  // The seconds the save may fall in, as Vladivostok (UTC+10, no summer
  // time) shows them.
  const test::FixedClock vladivostok(now(), std::chrono::hours(10));
  std::set<std::string> seconds;
  TimePoint start = now();
  Json args = {{"section", "Сеть — Проверка"}, {"content", "line 1\nline 2\n"}};
  auto r = run_cli_in_sim("clean", sim.path(), {"invoke", "save_report", to_text(args)},
                          {"TZ=Asia/Vladivostok"});
  for (TimePoint t = start; t <= now() + std::chrono::seconds(1); t += std::chrono::seconds(1)) {
    seconds.insert(vladivostok.local(t, "%Y-%m-%d_%H-%M-%S"));
  }
  ASSERT_EQ(0, r.exit_status) << r.err;
  std::string path = r.answer().get<std::string>();
  const std::string prefix = folder + "/Сеть-Проверка_";
  ASSERT_TRUE(path.starts_with(prefix)) << path;
  ASSERT_TRUE(path.ends_with(".txt")) << path;
  std::string stamp = path.substr(prefix.size(), path.size() - prefix.size() - 4);
  EXPECT_TRUE(seconds.count(stamp)) << stamp;
  std::string shown = stamp.substr(0, 10) + " " + replace_all(stamp.substr(11), "-", ":");
  EXPECT_EQ("Сеть — Проверка — " + shown + "\n" + std::string(40, '=') + "\n\nline 1\nline 2\n\n",
            read_file(path).value());

  auto log = test::action_log(sim.path());
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ("report", log[0]["tab"]);
  EXPECT_EQ("save", log[0]["action"]);
  EXPECT_EQ(Json({{"path", path}, {"section", "Сеть — Проверка"}}), log[0]["detail"]);
}

TEST(ReportCli, FailureIsAPlainMessageAndNoRecord) {
  TempDir dir, sim;
  std::string scenario = test::patched_scenario("clean", dir.path(), [](Json& s) {
    s["home_files"] = {{"Documents", "a file where the folder should be"}};
  });
  Json args = {{"section", "VPN"}, {"content", "x"}};
  auto r = run_cli_in_sim(scenario, sim.path(), {"invoke", "save_report", to_text(args)});
  EXPECT_EQ(1, r.exit_status);
  EXPECT_EQ("Not a directory (os error 20)\n", r.err);
  EXPECT_EQ("", r.out);
  EXPECT_TRUE(test::action_log(sim.path()).empty());
}

// Every fix id on the simulated Mac: the answer, the tool calls the fakes
// saw (an expected argv matches a call that starts with it), the one log
// record, and the state the fix changed. "{root}" and "{home}" stand for the
// simulated system root and home folder.
TEST(ApplyFixCli, EveryFixOnTheSimulatedMac) {
  const std::string site = Platform::from_environment().site_base_url;
  const std::string uid = std::to_string(getuid());
  const std::string daemon = "{root}/Library/LaunchDaemons/com.wireguard.wg0.plist";
  const std::string agent = "{home}/Library/LaunchAgents/com.wireguard.macos.login-item-helper.plist";
  const std::string service = "D1B3A1A6-5B0C-4E63-9B8E-2F4F0E6C8A11";
  const std::string wireguard_go = "/usr/local/bin/wireguard-go";
  auto cancel = [](Json& s) { s["prompt"] = "cancel"; };
  auto none = [](Json&) {};
  struct Call {
    std::vector<std::string> argv;
    bool root;
  };
  struct Case {
    std::string fix;
    Json arg;  // null: no argument sent
    std::function<void(Json&)> patch;
    bool ok;
    std::string detail;
    std::vector<Call> calls;
    std::string pointer;  // into the state afterwards, or ""
    Json value;
    std::optional<Code> code = std::nullopt;  // the answer's detail_code
  };
  const std::vector<Case> cases = {
      {"reveal", daemon, none, true, "", {{{"open", "-R", daemon}, false}}, "", nullptr},
      {"reveal", "/Library/LaunchDaemons/com.wireguard.wg0.plist", none, true, "",
       {{{"open", "-R", "/Library/LaunchDaemons/com.wireguard.wg0.plist"}, false}}, "", nullptr},
      {"reveal", "/Applications/Gone.app", none, false, "The file /Applications/Gone.app does not exist.",
       {{{"open", "-R", "/Applications/Gone.app"}, false}}, "", nullptr},
      {"reveal", "", none, false, "no path", {}, "", nullptr},
      {"kill_pid", "815\n", none, true, "", {{{"kill", "-9", "815"}, false}}, "/processes/5/pid", 901},
      // Root's kill only for another user's process, and only while it
      // still runs the command read before the prompt.
      {"kill_pid", " 813 ", none, true, "",
       {{{"kill", "-9", "813"}, false},
        {{"ps", "-p", "813", "-o", "comm="}, false},
        {{"osascript", "-e", root_applescript(guarded_kill_shell("813", wireguard_go), kFixPrompt)}, false},
        {{"ps", "-p", "813", "-o", "comm="}, true},
        {{"kill", "-9", "813"}, true}},
       "/processes/4/pid", 815},
      {"kill_pid", "813", cancel, false,
       "0:" + std::to_string(root_applescript(guarded_kill_shell("813", wireguard_go), kFixPrompt).size()) +
           ": execution error: User canceled. (-128)",
       {{{"kill", "-9", "813"}, false}, {{"ps", "-p", "813", "-o", "comm="}, false}, {{"osascript"}, false}},
       "/processes/4/pid", 813, Code::prompt_cancelled},
      {"kill_pid", "813", [](Json& s) { s["processes"][4]["reused_by_root"] = "/bin/zsh"; }, false,
       "0:" + std::to_string(root_applescript(guarded_kill_shell("813", wireguard_go), kFixPrompt).size()) +
           ": execution error: process 813 now runs another program: not signalled (84)",
       {{{"kill", "-9", "813"}, false},
        {{"ps", "-p", "813", "-o", "comm="}, false},
        {{"osascript"}, false},
        {{"ps", "-p", "813", "-o", "comm="}, true}},
       "/processes/4/pid", 813, Code::not_signalled},
      // A pid that is gone is not tried again as root: it may be reused.
      {"kill_pid", "4242", none, false, "kill: 4242: No such process", {{{"kill", "-9", "4242"}, false}}, "",
       nullptr, Code::no_such_process},
      {"kill_pid", "-1", none, false, "invalid pid", {}, "", nullptr},
      {"open_web", site, none, true, "", {{{"open", site}, false}}, "", nullptr},
      {"open_web", site + "/uk/medic/privacy", none, true, "",
       {{{"open", site + "/uk/medic/privacy"}, false}}, "", nullptr},
      {"open_web", site + ".evil.example/", none, false, "url not allowed", {}, "", nullptr},
      {"open_settings", "x-apple.systempreferences:com.apple.LoginItems-Settings.extension", none, true,
       "", {{{"open", "x-apple.systempreferences:com.apple.LoginItems-Settings.extension"}, false}}, "",
       nullptr},
      {"open_settings", "https://example.com", none, false, "url not allowed", {}, "", nullptr},
      {"flush_dns", "ignored", none, true, "",
       {{{"osascript", "-e", root_applescript("dscacheutil -flushcache; killall -HUP mDNSResponder", kFixPrompt)},
         false},
        {{"dscacheutil", "-flushcache"}, true},
        {{"killall", "-HUP", "mDNSResponder"}, true}},
       "/dns_cache_flushes", 1},
      {"firewall_on", nullptr, none, true, "Firewall is enabled. (State = 1)",
       {{{"osascript"}, false}, {{"socketfilterfw", "--setglobalstate", "on"}, true}}, "/firewall", 1},
      {"gatekeeper_on", nullptr, none, true, "",
       {{{"osascript", "-e", root_applescript("spctl --master-enable", kFixPrompt)}, false},
        {{"spctl", "--master-enable"}, true}},
       "/gatekeeper", "enabled"},
      {"gatekeeper_on", nullptr, cancel, false,
       "0:" + std::to_string(root_applescript("spctl --master-enable", kFixPrompt).size()) +
           ": execution error: User canceled. (-128)",
       {{{"osascript"}, false}}, "/gatekeeper", "disabled", Code::prompt_cancelled},
      {"disable_agent", daemon, none, true, "выгружен немедленно",
       {{{"plutil", "-convert", "json", "-o", "-", daemon}, false},
        {{"osascript"}, false},
        {{"launchctl", "bootout", "system", daemon}, true}},
       "/launchd_jobs/0/loaded", false, Code::unloaded_now},
      {"disable_agent", agent, none, true, "выгружен немедленно",
       {{{"plutil", "-convert", "json", "-o", "-", agent}, false},
        {{"launchctl", "bootout", "gui/" + uid, agent}, false}},
       "/launchd_jobs/1/loaded", false, Code::unloaded_now},
      {"disconnect_vpn", service, none, true, "", {{{"scutil", "--nc", "stop", service}, false}},
       "/nc_services/0/status", "Disconnected"},
      // Root only for a service macOS lists now.
      {"disconnect_vpn", service,
       [](Json& s) { s["nc_services"][0]["stop_needs_root"] = true; }, true, "",
       {{{"scutil", "--nc", "stop", service}, false},
        {{"scutil", "--nc", "list"}, false},
        {{"osascript", "-e", root_applescript("scutil --nc stop '" + service + "'", kFixPrompt)}, false},
        {{"scutil", "--nc", "stop", service}, true}},
       "/nc_services/0/status", "Disconnected"},
      // Outside text reaches the root shell as one word, whatever it holds.
      {"disconnect_vpn", "it's \"x\"; $(touch pwned) ВПН",
       [](Json& s) {
         s["nc_services"][0]["name"] = "it's \"x\"; $(touch pwned) ВПН";
         s["nc_services"][0]["stop_needs_root"] = true;
       },
       true, "",
       {{{"scutil", "--nc", "stop", "it's \"x\"; $(touch pwned) ВПН"}, false},
        {{"scutil", "--nc", "list"}, false},
        {{"osascript", "-e",
          root_applescript("scutil --nc stop 'it'\\''s \"x\"; $(touch pwned) ВПН'", kFixPrompt)}, false},
        {{"scutil", "--nc", "stop", "it's \"x\"; $(touch pwned) ВПН"}, true}},
       "/nc_services/0/status", "Disconnected"},
      // A service macOS does not list is gone: no password prompt for it.
      {"disconnect_vpn", "it's \"x\"; -n\nВПН", none, true, std::string(kServiceGone),
       {{{"scutil", "--nc", "stop", "it's \"x\"; -n\nВПН"}, false}, {{"scutil", "--nc", "list"}, false}},
       "/nc_services/0/status", "Connected", Code::already_gone},
      {"disconnect_vpn", "-n", none, false, "invalid service id", {}, "/nc_services/0/status", "Connected"},
      {"disconnect_vpn", nullptr, none, false, "no service id", {}, "", nullptr},
      {"Reveal", daemon, none, false, "unknown fix", {}, "", nullptr},
      {"kill_pid ", "815", none, false, "unknown fix", {}, "/processes/5/pid", 815},
  };
  for (const Case& c : cases) {
    TempDir dir, sim;
    auto paths = [&](std::string text) {
      return replace_all(replace_all(text, "{root}", sim.path() + "/sysroot"), "{home}",
                         sim.path() + "/home");
    };
    Json arg = c.arg.is_string() ? Json(paths(c.arg.get<std::string>())) : c.arg;
    SCOPED_TRACE(c.fix + " " + to_text(arg));
    std::string scenario = test::patched_scenario("active-vpn", dir.path(), [&](Json& s) {
      s["gatekeeper"] = "disabled";
      s["firewall"] = 0;
      c.patch(s);
    });
    Json args = {{"fixId", c.fix}};
    if (!arg.is_null()) args["arg"] = arg;
    auto r = run_cli_in_sim(scenario, sim.path(), {"invoke", "apply_fix", to_text(args)});
    ASSERT_EQ(0, r.exit_status) << r.err;
    // The answer as the fix's result writes it, its detail's code included.
    EXPECT_EQ(to_text(FixResult{c.ok, c.detail, c.code}.to_json()) + "\n", r.out);

    std::vector<Json> calls = test::sim_calls(sim.path());
    ASSERT_EQ(c.calls.size(), calls.size()) << to_text(Json(calls));
    for (size_t i = 0; i < calls.size(); ++i) {
      Json expected = Json::array();
      for (const std::string& a : c.calls[i].argv) expected.push_back(paths(a));
      Json seen = calls[i]["argv"];
      seen.erase(seen.begin() + std::min(seen.size(), expected.size()), seen.end());
      EXPECT_EQ(expected, seen) << i;
      EXPECT_EQ(c.calls[i].root, calls[i].value("root", false)) << i;
    }

    auto log = test::action_log(sim.path());
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ("fix", log[0]["tab"]);
    EXPECT_EQ("apply", log[0]["action"]);
    EXPECT_EQ(Json({{"arg", arg}, {"detail", c.detail}, {"fix", c.fix}, {"ok", c.ok}}),
              log[0]["detail"]);
    if (!c.pointer.empty()) {
      EXPECT_EQ(c.value, test::sim_state(sim.path()).at(Json::json_pointer(c.pointer)));
    }
  }
}

TEST(ApplyFixCli, AbsentAndNullArgumentsAreAlike) {
  for (const char* args : {R"({"fixId":"kill_pid"})", R"({"fixId":"kill_pid","arg":null})"}) {
    SCOPED_TRACE(args);
    TempDir sim;
    auto r = run_cli_in_sim("clean", sim.path(), {"invoke", "apply_fix", args});
    ASSERT_EQ(0, r.exit_status) << r.err;
    EXPECT_EQ("{\"ok\":false,\"detail\":\"invalid pid\"}\n", r.out);
    EXPECT_EQ(nullptr, test::action_log(sim.path()).at(0)["detail"]["arg"]);
  }
}

}  // namespace
}  // namespace medic
