// Repairs end to end: the CLI on the simulated Mac, checking the answers,
// the action log, and what really changed.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/paths.h"
#include "core/text.h"
#include "support.h"

namespace medic {
namespace {

using test::run_cli_in_sim;
using test::TempDir;

std::vector<std::string> ids(const Json& steps) {
  std::vector<std::string> out;
  for (const Json& s : steps) out.push_back(s["id"]);
  return out;
}

TEST(RestoreNetwork, LeftoversThenHealthy) {
  TempDir sim;
  auto r = run_cli_in_sim("vpn-leftovers", sim.path(), {"invoke", "restore_network"});
  ASSERT_EQ(0, r.exit_status) << r.err;
  Json steps = r.answer();
  EXPECT_EQ((std::vector<std::string>{"dns_reset", "dns_reset", "dns_reset", "dns_flush", "undo_record",
                                      "mdns_restart", "route_a", "route_b", "utun_destroy:utun4",
                                      "utun_destroy:utun5", "pf_flush", "pf_reload", "proxy_reset",
                                      "proxy_reset", "proxy_reset"}),
            ids(steps));
  for (const Json& s : steps) EXPECT_EQ(true, s["ok"]) << s;
  EXPECT_EQ("Сброс DNS на автоматический (Wi-Fi)", steps[0]["label"]);
  EXPECT_EQ("ok", steps[0]["detail"]);

  auto check = run_cli_in_sim("vpn-leftovers", sim.path(), {"invoke", "diagnose_network"});
  Json state = check.answer();
  EXPECT_EQ(true, state["healthy"]) << state;
  EXPECT_EQ(Json::array(), state["utun_interfaces"]);
  EXPECT_EQ(Json::array(), state["proxies"]);

  // Exactly one administrator prompt; the log lists the steps without labels.
  int prompts = 0;
  for (const Json& call : test::sim_calls(sim.path())) prompts += call["argv"][0] == "osascript";
  EXPECT_EQ(1, prompts);
  auto log = test::action_log(sim.path());
  ASSERT_EQ(2u, log.size());
  EXPECT_EQ("restore", log[0]["action"]);
  EXPECT_EQ(R"({"detail":"ok","id":"dns_reset","ok":true,"target":"Wi-Fi"})", to_text(log[0]["detail"]["steps"][0]));
  EXPECT_EQ(steps.size(), log[0]["detail"]["steps"].size());
}

TEST(RestoreNetwork, ACleanMacHasNothingToFail) {
  TempDir sim;
  auto r = run_cli_in_sim("clean", sim.path(), {"invoke", "restore_network"});
  ASSERT_EQ(0, r.exit_status) << r.err;
  for (const Json& s : r.answer()) EXPECT_EQ(true, s["ok"]) << s;
}

TEST(RestoreNetwork, DaemonNameAndFailures) {
  TempDir dir, sim;
  // A route already gone and a utun still held by a running VPN process.
  std::string scenario = test::patched_scenario("vpn-leftovers", dir.path(), [](Json& s) {
    s["routes"].erase(0);
    s["processes"].push_back({{"pid", 999}, {"user", "root"}, {"command", "/usr/local/bin/wireguard-go"},
                              {"holds", {"utun5"}}});
  });
  auto r = run_cli_in_sim(scenario, sim.path(),
                          {"invoke", "restore_network", R"({"daemonProcessName":"tun2socks"})"});
  Json steps = r.answer();
  std::map<std::string, Json> by_id;
  for (const Json& s : steps) by_id[s["id"]] = s;
  // A route that is not there is not a failure: it is gone, as wanted.
  EXPECT_EQ(true, by_id["route_a"]["ok"]);
  EXPECT_EQ("already_gone", by_id["route_a"]["detail_code"]);
  EXPECT_EQ("route: writing to routing socket: not in table\ndelete net 0.0.0.0/1: not in table",
            by_id["route_a"]["detail"]);
  EXPECT_EQ(true, by_id["route_b"]["ok"]);
  EXPECT_EQ(true, by_id["utun_destroy:utun4"]["ok"]);
  EXPECT_EQ(false, by_id["utun_destroy:utun5"]["ok"]);
  EXPECT_TRUE(by_id["utun_destroy:utun5"]["detail"].get<std::string>().starts_with("интерфейс всё ещё"));
  EXPECT_EQ(true, by_id["kill_daemon"]["ok"]);
  EXPECT_EQ("Завершение процесса «tun2socks»", by_id["kill_daemon"]["label"]);
  EXPECT_EQ("pf_reload", steps[steps.size() - 5]["id"]);  // kill_daemon sits after pf_reload
  EXPECT_EQ("kill_daemon", steps[steps.size() - 4]["id"]);

  // Blank names add no step.
  for (const char* args : {"{}", R"({"daemonProcessName":null})", R"({"daemonProcessName":"  "})"}) {
    TempDir other;
    auto again = run_cli_in_sim("vpn-leftovers", other.path(), {"invoke", "restore_network", args});
    for (const Json& s : again.answer()) EXPECT_NE("kill_daemon", s["id"]) << args;
  }
}

TEST(RestoreNetwork, CancelledPromptFailsEveryRootStep) {
  TempDir sim;
  auto r = run_cli_in_sim("cancelled-prompt", sim.path(), {"invoke", "restore_network"});
  ASSERT_EQ(0, r.exit_status) << r.err;
  for (const Json& s : r.answer()) {
    std::string id = s["id"];
    if (id == "dns_reset" || id == "dns_flush" || id == "proxy_reset") {
      EXPECT_EQ(true, s["ok"]) << s;
    } else {
      EXPECT_EQ(false, s["ok"]) << s;
      EXPECT_TRUE(s["detail"].get<std::string>().starts_with(
          "admin authorization failed/cancelled: 0:"))
          << s;
      EXPECT_TRUE(s["detail"].get<std::string>().ends_with("execution error: User canceled. (-128)"));
      EXPECT_EQ("prompt_cancelled", s["detail_code"]) << s;
    }
  }
  // Nothing ran as root; the one record says the run was cancelled.
  for (const Json& call : test::sim_calls(sim.path())) EXPECT_FALSE(call.contains("root")) << call;
  ASSERT_EQ(1u, test::action_log(sim.path()).size());
  EXPECT_EQ(true, test::action_log(sim.path())[0]["detail"]["cancelled"]);

  // So does the stop-all's, and its answer.
  TempDir stop_sim;
  auto stop = run_cli_in_sim("cancelled-prompt", stop_sim.path(), {"invoke", "stop_all_vpn_and_restore", R"({"daemonPaths":[],"pids":[],"serviceIds":[]})"});
  ASSERT_EQ(0, stop.exit_status) << stop.err;
  EXPECT_EQ(true, stop.answer()["stop"]["cancelled"]);
  for (const Json& record : test::action_log(stop_sim.path())) EXPECT_EQ(true, record["detail"]["cancelled"]) << record;
}

TEST(RestoreNetwork, ThePasswordPromptSaysWhatItIsForInTheChosenLanguage) {
  TempDir sim;
  ASSERT_EQ(0, run_cli_in_sim("vpn-leftovers", sim.path(), {"invoke", "set_language", R"({"language":"en"})"}).exit_status);
  ASSERT_EQ(0, run_cli_in_sim("vpn-leftovers", sim.path(), {"invoke", "restore_network"}).exit_status);
  std::vector<std::string> scripts;
  for (const Json& call : test::sim_calls(sim.path())) {
    if (call["argv"][0] == "osascript") scripts.push_back(call["argv"][2]);
  }
  ASSERT_EQ(1u, scripts.size());
  EXPECT_TRUE(scripts[0].ends_with("\" with prompt \"Korvel VPN Medic is repairing your network: it removes what a "
                                   "VPN left behind (routes, network interfaces, firewall rules). macOS needs your "
                                   "administrator password for this.\" with administrator privileges"))
      << scripts[0];
}

TEST(StopAll, ActiveVpnEndsWithNoVpnRunning) {
  TempDir sim;
  const std::string root = sim.path() + "/sysroot", home = sim.path() + "/home";
  Json args = {{"daemonPaths", {root + "/Library/LaunchDaemons/com.wireguard.wg0.plist",
                                home + "/Library/LaunchAgents/com.wireguard.macos.login-item-helper.plist"}},
               {"pids", {"812", "813", "815", "", "12x"}},
               {"serviceIds", {"D1B3A1A6-5B0C-4E63-9B8E-2F4F0E6C8A11"}}};
  auto r = run_cli_in_sim("active-vpn", sim.path(), {"invoke", "stop_all_vpn_and_restore", to_text(args)});
  ASSERT_EQ(0, r.exit_status) << r.err;
  Json answer = r.answer();
  const Json& stop = answer["stop"];
  EXPECT_EQ(1, stop["services_disconnected"]);
  EXPECT_EQ(1, stop["services_total"]);
  EXPECT_TRUE(stop["detail"].get<std::string>().starts_with(
      // 815 ended with its agent's bootout: stopped, as the user.
      "подключений (scutil) разорвано: 1/1; agents без sudo: 1/1; процессов убито без sudo: 2/5; "
      "admin-пакет ("))
      << stop["detail"];
  // The daemon's bootout ended root's wireguard-go before its kill came: stopped, not a failure.
  EXPECT_TRUE(contains(stop["detail"].get<std::string>(), "Завершение процесса 813: OK")) << stop["detail"];
  EXPECT_EQ(true, stop["ok"]);
  // The window's summary: three processes, one agent, one daemon, nothing failed.
  EXPECT_EQ((std::vector<int>{3, 3, 1, 1, 1, 1}),
            (std::vector<int>{stop["processes_stopped"], stop["processes_total"], stop["agents_stopped"],
                              stop["agents_total"], stop["daemons_stopped"], stop["daemons_total"]}));
  EXPECT_EQ(Json::array(), stop["failed"]);

  Json state = test::sim_state(sim.path());
  for (const Json& p : state["processes"]) {
    std::string command = p["command"];
    EXPECT_EQ(std::string::npos, command.find("WireGuard")) << command;
    EXPECT_EQ(std::string::npos, command.find("wireguard")) << command;
  }
  auto scan = run_cli_in_sim("active-vpn", sim.path(), {"invoke", "diagnose_network"});
  EXPECT_EQ(Json::array(), scan.answer()["vpn_processes"]);
  EXPECT_EQ(true, scan.answer()["healthy"]);

  auto log = test::action_log(sim.path());
  ASSERT_EQ(3u, log.size());
  EXPECT_EQ("stop_all_vpn", log[0]["action"]);
  EXPECT_EQ("fix", log[0]["tab"]);
  EXPECT_EQ("restore", log[1]["action"]);
  EXPECT_EQ(args["pids"], log[0]["detail"]["pids"]);
  EXPECT_EQ(2, log[0]["detail"]["killed_no_admin"]);
}

TEST(StopAll, DaemonsThatCanOnlyBeDisabled) {
  TempDir dir, sim;
  std::string scenario = test::patched_scenario("active-vpn", dir.path(), [](Json& s) {
    s["launchd_jobs"][0]["bootout_fails"] = true;
  });
  const std::string root = sim.path() + "/sysroot";
  Json args = {{"daemonPaths", {root + "/Library/LaunchDaemons/com.wireguard.wg0.plist"}},
               {"pids", Json::array()},
               {"serviceIds", Json::array()}};
  auto r = run_cli_in_sim(scenario, sim.path(), {"invoke", "stop_all_vpn_and_restore", to_text(args)});
  Json stop = r.answer()["stop"];
  EXPECT_EQ(Json::array({"com.wireguard.wg0.plist"}), stop["disabled_only"]);
  EXPECT_EQ(true, stop["ok"]);
  EXPECT_TRUE(stop["detail"].get<std::string>().ends_with(
      "Отключение демона com.wireguard.wg0.plist: OK; ⚠️ com.wireguard.wg0.plist: "
      "отключён от будущей загрузки, но может оставаться активным до перезагрузки или официального "
      "удаления — macOS не даёт выгрузить этот демон немедленно"))
      << stop["detail"];
  Json state = test::sim_state(sim.path());
  EXPECT_EQ(true, state["launchd_jobs"][0]["disabled"]);
}

TEST(Snapshot, SaveLoadAndCompare) {
  TempDir sim;
  EXPECT_EQ("null\n", run_cli_in_sim("clean", sim.path(), {"invoke", "load_snapshot"}).out);
  EXPECT_EQ(R"({"has_snapshot":false,"new_utun":[],"new_suspicious_routes":[],"dns_changed":false,"matches_snapshot":false})"
            "\n",
            run_cli_in_sim("clean", sim.path(), {"invoke", "diff_snapshot"}).out);
  EXPECT_TRUE(test::action_log(sim.path()).empty());  // no probe ran

  auto saved = run_cli_in_sim("clean", sim.path(), {"invoke", "save_snapshot"});
  ASSERT_EQ(0, saved.exit_status) << saved.err;
  EXPECT_EQ(saved.out, run_cli_in_sim("clean", sim.path(), {"invoke", "load_snapshot"}).out);
  const std::string file = sim.path() + "/home/Library/Application Support/NetworkMedic/snapshot.json";
  EXPECT_EQ(to_text(saved.answer(), Pretty::yes), read_file(file).value());
  auto log = test::action_log(sim.path());
  ASSERT_EQ(2u, log.size());
  EXPECT_EQ("diagnose", log[0]["action"]);
  EXPECT_EQ("snapshot_saved", log[1]["action"]);
  EXPECT_EQ(saved.answer()["taken_at"], log[1]["detail"]["taken_at"]);

  test::change_sim_state(sim.path(), [](Json& s) { s["interfaces"].push_back("utun7"); });
  Json diff = run_cli_in_sim("clean", sim.path(), {"invoke", "diff_snapshot"}).answer();
  EXPECT_EQ(Json::array({"utun7"}), diff["new_utun"]);
  EXPECT_EQ(false, diff["matches_snapshot"]);
}

TEST(Snapshot, FailedSaveKeepsTheEarlierRestorePoint) {
  TempDir sim;
  ASSERT_EQ(0, run_cli_in_sim("clean", sim.path(), {"invoke", "save_snapshot"}).exit_status);
  const std::string folder = sim.path() + "/home/Library/Application Support/NetworkMedic";
  const std::string before = read_file(folder + "/snapshot.json").value();
  // No file may grow past 0 bytes: every write fails as on a full disk.
  auto full = test::run_in_sim("clean", sim.path(),
                               {"sh", "-c", "trap '' XFSZ; ulimit -f 0; exec \"$@\"", "sh",
                                test::cli_path(), "invoke", "save_snapshot"});
  EXPECT_EQ(1, full.exit_status);
  EXPECT_EQ("File too large (os error 27)\n", full.err);
  EXPECT_EQ(before, read_file(folder + "/snapshot.json").value());
  int files = 0;
  for (auto& e : std::filesystem::directory_iterator(folder)) files += e.exists();
  EXPECT_EQ(1, files);  // no temporary file left behind
}

}  // namespace
}  // namespace medic
