// The stop-all's phases on a fake Mac: what runs as the user, which jobs
// go to the one batch, how the stop phase is judged and logged.
#include "stop_all.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/paths.h"
#include "core/text.h"
#include "fake_runner.h"
#include "fixes.h"
#include "logger.h"
#include "support.h"

namespace medic {
namespace {

const std::string kService = "D1B3A1A6-5B0C-4E63-9B8E-2F4F0E6C8A11";

// The user's tools: service "OK" stops, others do not; pid 402 is the
// user's own, 813 another user's, anything else gone; agents unload.
struct StopMac : test::FakeMac {
  StopMac() {
    runner.on({"scutil", "--nc", "list"}, test::printed("Available network connection services in the current set (*=enabled):\n"
                                                       "* (Connected)      " + kService +
                                                       " VPN (com.wireguard.macos) \"WireGuard\"   [VPN:com.wireguard.macos]\n"))
        .on({"scutil", "--nc", "stop", "OK"}, test::printed(""))
        .on({"scutil", "--nc", "stop"}, test::failed("No service"))
        .on({"kill", "-9", "402"}, test::printed(""))
        .on({"kill", "-9", "813"}, test::failed("kill: 813: Operation not permitted"))
        .on({"kill", "-9", "77"}, test::failed("kill: 77: Resource temporarily unavailable"))
        .on({"kill", "-9"}, [](const test::Argv& argv) { return test::failed("kill: " + argv[2] + ": No such process"); })
        .on({"ps", "-p", "813", "-o", "comm="}, test::printed("/usr/local/bin/wireguard-go\n"))
        .on({"ps", "-p"}, test::failed("", 1))
        .on({"sh", "-c"}, test::printed(""));
  }
};

TEST(StopAsUser, RootOnlyForWhatTheUserCouldNotDo) {
  StopMac mac;
  StopAllRequest request{{"/Users/me/Library/LaunchAgents/a.plist", "/Library/LaunchDaemons/d.plist"},
                         {"402", "813", "4242", "77", "", "12x", "1"},
                         {"OK", kService, "Gone"},
                         std::nullopt};
  const StopAllPlan plan = make_stop_all_plan(mac.ctx(), request, {});
  UserStopPhase user = stop_as_user(mac.ctx(), plan);
  // "Gone" failed as the user and is not listed: nothing to stop, no root.
  EXPECT_EQ(2, user.services_by_user);
  EXPECT_EQ(std::vector<std::string>{kService}, user.services_left);
  EXPECT_EQ(1, user.agents_total);  // the daemon waits for the batch
  EXPECT_EQ(1, user.agents_unloaded);
  EXPECT_EQ(2, user.killed_by_user);  // 4242 had ended: stopped all the same
  ASSERT_EQ(1u, user.processes_left.size());  // and not for root
  EXPECT_EQ("813", user.processes_left[0].pid);
  EXPECT_EQ("/usr/local/bin/wireguard-go", user.processes_left[0].command);
  // Any other failure of the user's kill is a failure, not dropped.
  EXPECT_EQ(std::vector<std::string>{"77"}, user.processes_failed);
  EXPECT_EQ((std::vector<test::Argv>{{"kill", "-9", "402"}, {"kill", "-9", "813"}, {"kill", "-9", "4242"},
                                     {"kill", "-9", "77"}}),
            mac.runner.calls_of("kill"));
  const StopSummary summary = summarize_stop(request, user, {});
  EXPECT_FALSE(summary.ok);
  EXPECT_EQ(std::vector<std::string>{"pid:77"}, summary.failed_ids);

  std::vector<AdminJob> jobs = stop_jobs(plan, user);
  ASSERT_EQ(3u, jobs.size());
  EXPECT_EQ("daemon:d.plist", jobs[0].id);
  EXPECT_TRUE(jobs[0].refused.has_value());  // not a checked root-owned file here
  EXPECT_EQ("pid:813", jobs[1].id);
  EXPECT_EQ(guarded_kill_shell("813", "/usr/local/bin/wireguard-go", IfEnded::done), jobs[1].shell);
  EXPECT_EQ((AdminJob{"service:" + kService, "Разрыв VPN-подключения " + kService,
                      "scutil --nc stop '" + kService + "'", std::nullopt, std::nullopt, std::nullopt, false, kService}),
            jobs[2]);
}

TEST(SummarizeStop, CountsSummaryAndWarning) {
  const std::string disabled(kDisabledOnly);
  const StopAllRequest request{{"/L/LaunchDaemons/a.plist", "/L/LaunchDaemons/b.plist"}, {"1", "2"}, {"s"}, {}};
  UserStopPhase user;
  user.agents_total = 0;
  struct Case {
    const char* name;
    std::vector<RestoreStep> steps;
    bool ok;
    std::string summary;  // after "admin-пакет (…): "
  };
  const std::string cancelled = "admin authorization failed/cancelled: 0:43: execution error: User canceled. (-128)";
  const Case cases[] = {
      {"nothing for root", {}, false, "0/0 успешно, один запрос пароля на всю кнопку): no admin actions needed"},
      {"cancelled",
       {{"daemon:a.plist", "Отключение демона a.plist", false, cancelled},
        {"service:s", "Разрыв VPN-подключения s", false, cancelled}},
       false,
       "0/2 успешно, один запрос пароля на всю кнопку): " + cancelled},
      {"one fails",
       {{"daemon:a.plist", "Отключение демона a.plist", true, "ok"},
        {"service:s", "Разрыв VPN-подключения s", false, "No service"}},
       false,
       "1/2 успешно, один запрос пароля на всю кнопку): Отключение демона a.plist: OK; "
       "Разрыв VPN-подключения s: FAIL (No service)"},
      {"two only disabled",
       {{"daemon:a.plist", "Отключение демона a.plist", true, "ok", Code::disabled_only},
        {"daemon:b.plist", "Отключение демона b.plist", true, "ok", Code::disabled_only},
        {"service:s", "Разрыв VPN-подключения s", true, "ok"}},
       true,
       "3/3 успешно, один запрос пароля на всю кнопку): Отключение демона a.plist: OK; Отключение демона "
       "b.plist: OK; Разрыв VPN-подключения s: OK; ⚠️ a.plist, b.plist: " + disabled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StopSummary summary = summarize_stop(request, user, c.steps);
    EXPECT_EQ(c.ok, summary.ok);
    const std::string head = "подключений (scutil) разорвано: " + std::to_string(summary.services_disconnected) +
                             "/1; agents без sudo: 0/0; процессов убито без sudo: 0/2; admin-пакет (";
    EXPECT_EQ(head + c.summary, summary.detail);
  }
  EXPECT_EQ((std::vector<std::string>{"a.plist", "b.plist"}),
            summarize_stop(request, user, cases[3].steps).disabled_only);
  // The window's short summary: what stopped and what failed, by id.
  user.agents_failed = {"x.plist"};
  StopSummary one_fails = summarize_stop(request, user, cases[2].steps);
  EXPECT_EQ(1, one_fails.daemons_stopped);
  EXPECT_EQ(1, one_fails.daemons_total);
  EXPECT_EQ((std::vector<std::string>{"service:s", "agent:x.plist"}), one_fails.failed_ids);
}

TEST(StopAllVpnAndRestore, NothingToStopStillRestoresBehindOnePrompt) {
  StopMac mac;
  mac.runner.on({"networksetup", "-listallnetworkservices"}, test::printed("header\nWi-Fi\nEthernet\nUSB\n"))
      .on({"ifconfig", "-l"}, test::printed("lo0 utun4 utun5\n"))
      .on({"osascript"}, test::accepted_prompt([](std::string_view) { return std::pair{0, std::string()}; }))
      .on({}, test::printed(""));
  Json answer = stop_all_vpn_and_restore(mac.ctx(), StopAllRequest{});
  EXPECT_EQ(Json::parse(R"({"ok":true,"detail":"подключений (scutil) разорвано: 0/0; agents без sudo: 0/0; процессов убито без sudo: 0/0; admin-пакет (0/0 успешно, один запрос пароля на всю кнопку): no admin actions needed","disabled_only":[],"services_disconnected":0,"services_total":0,"cancelled":false,"processes_stopped":0,"processes_total":0,"agents_stopped":0,"agents_total":0,"daemons_stopped":0,"daemons_total":0,"failed":[],"failed_ids":[]})"),
            answer["stop"]);
  EXPECT_EQ(15u, answer["restore"].size());
  EXPECT_EQ("undo_record", answer["restore"][0]["id"]);
  EXPECT_EQ(1u, mac.runner.calls_of("osascript").size());
  // The stop phase's record comes first, then the restore's.
  std::vector<std::string> lines = split_lines(read_file(action_log_path(mac.platform).value()).value());
  ASSERT_EQ(2u, lines.size());
  EXPECT_EQ("stop_all_vpn", parse_json(lines[0]).value()["action"]);
  EXPECT_EQ("restore", parse_json(lines[1]).value()["action"]);
}

TEST(StopAllVpnAndRestore, ACancelledPromptIsTheSummary) {
  StopMac mac;
  mac.runner.on({"osascript"}, test::cancelled_prompt()).on({}, test::printed(""));
  Json answer = stop_all_vpn_and_restore(mac.ctx(), StopAllRequest{{}, {"813"}, {}, std::nullopt});
  EXPECT_EQ(false, answer["stop"]["ok"]);
  EXPECT_EQ(true, answer["stop"]["cancelled"]);
  const std::string detail = answer["stop"]["detail"];
  EXPECT_NE(std::string::npos,
            detail.find("(0/1 успешно, один запрос пароля на всю кнопку): admin authorization failed/cancelled: 0:"))
      << detail;
}

}  // namespace
}  // namespace medic
