// The user's own settings survive a repair on the simulated Mac: the restore
// point keeps them and a restore can return to it; undo puts back what the
// last restore or stop-all changed.
#include <gtest/gtest.h>

#include "core/json.h"
#include "support.h"

namespace medic {
namespace {

using test::TempDir;

// vpn-leftovers, whose Wi-Fi the user had set to 1.1.1.1 and a search domain.
std::string own_dns_scenario(const std::string& dir) {
  return test::patched_scenario("vpn-leftovers", dir, [](Json& s) {
    s["services"][0]["manual_dns"] = {"1.1.1.1"};
    s["services"][0]["search_domains"] = {"home.arpa"};
  });
}

Json wifi(const std::string& sim_dir) { return test::sim_state(sim_dir)["services"][0]; }

Json invoke(const std::string& scenario, const std::string& sim_dir, const std::string& command,
            const Json& args = Json::object()) {
  auto r = test::run_cli_in_sim(scenario, sim_dir, {"invoke", command, to_text(args)});
  EXPECT_EQ(0, r.exit_status) << command << ": " << r.err;
  return r.answer();
}

TEST(RestoreToRestorePoint, TheUsersDnsSurvives) {
  TempDir dir, sim;
  const std::string scenario = own_dns_scenario(dir.path());
  Json saved = invoke(scenario, sim.path(), "save_snapshot");
  EXPECT_EQ(Json({"1.1.1.1"}), saved["settings"][0]["dns_servers"]);
  // The socks proxy the VPN left was on when the point was taken: it comes back
  // too, as the user had it then.
  EXPECT_EQ(true, saved["settings"][0]["socks_proxy"]["enabled"]);

  Json answer = invoke(scenario, sim.path(), "plan_restore", {{"daemonProcessName", nullptr}, {"toRestorePoint", true}});
  const Json plan = answer["steps"];
  ASSERT_TRUE(plan.is_array());
  // Taken with the VPN's routes in place: the plan warns first.
  EXPECT_EQ("restore_point_vpn", plan[0]["id"]);
  EXPECT_EQ("dns_restore", plan[1]["id"]);
  EXPECT_EQ("Wi-Fi", plan[1]["target"]);
  // The plan shows the values it will set.
  EXPECT_EQ(Json({"1.1.1.1"}), plan[1]["sets"]["dns_servers"]);

  Json steps =
      invoke(scenario, sim.path(), "restore_network", {{"toRestorePoint", true}, {"planToken", answer["token"]}});
  std::vector<std::string> step_ids, plan_ids;
  for (const Json& s : steps) step_ids.push_back(s["id"]);
  for (size_t i = 1; i < plan.size(); ++i) plan_ids.push_back(plan[i]["id"]);
  EXPECT_EQ(plan_ids, step_ids);
  EXPECT_EQ(Json({"1.1.1.1"}), wifi(sim.path())["manual_dns"]);
  EXPECT_EQ(Json({"home.arpa"}), wifi(sim.path())["search_domains"]);
  // The tunnels were in the restore point: left alone.
  for (const Json& s : steps) {
    if (s["id"].get<std::string>().starts_with("utun_destroy:")) {
      EXPECT_EQ(true, s["ok"]);
    }
  }
  EXPECT_EQ(Json::array({"utun4", "utun5"}), invoke(scenario, sim.path(), "diagnose_network")["utun_interfaces"]);
}

TEST(UndoLastRepair, APlainRestoreIsUndone) {
  TempDir dir, sim;
  const std::string scenario = own_dns_scenario(dir.path());
  EXPECT_EQ(nullptr, invoke(scenario, sim.path(), "load_undo"));
  invoke(scenario, sim.path(), "restore_network");
  EXPECT_EQ(Json::array(), wifi(sim.path())["manual_dns"]);
  Json undo = invoke(scenario, sim.path(), "load_undo");
  EXPECT_EQ("restore", undo["before"]);
  EXPECT_EQ(Json({"1.1.1.1"}), undo["settings"][0]["dns_servers"]);

  Json steps = invoke(scenario, sim.path(), "undo_last_repair");
  ASSERT_TRUE(steps.is_array());
  for (const Json& s : steps) EXPECT_EQ(true, s["ok"]) << to_text(s);
  EXPECT_EQ("not_brought_back", steps.back()["id"]);
  EXPECT_EQ(Json({"1.1.1.1"}), wifi(sim.path())["manual_dns"]);
  EXPECT_EQ(Json({"home.arpa"}), wifi(sim.path())["search_domains"]);
  // The proxy the restore switched off is the user's again.
  EXPECT_EQ(true, wifi(sim.path())["socks_proxy"]["enabled"]);

  // Done: nothing left to undo, and saying so is a plain failure.
  EXPECT_EQ(nullptr, invoke(scenario, sim.path(), "load_undo"));
  auto again = test::run_cli_in_sim(scenario, sim.path(), {"invoke", "undo_last_repair", "{}"});
  EXPECT_NE(0, again.exit_status);
  EXPECT_NE(std::string::npos, (again.out + again.err).find("nothing to undo"));
  auto log = test::action_log(sim.path());
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ("undo_last_repair", log.back()["action"]);
  EXPECT_EQ("nothing to undo", log.back()["detail"]["error"]);
}

// A crashed VPN's SOCKS proxy on the Mac itself: undo names it before it
// would put it back.
TEST(UndoLastRepair, SaysWhichValuesAVpnLeftBehind) {
  TempDir sim;
  invoke("vpn-leftovers", sim.path(), "restore_network");
  Json undo = invoke("vpn-leftovers", sim.path(), "load_undo");
  ASSERT_EQ(1u, undo["left_behind"].size()) << to_text(undo);
  EXPECT_EQ("Wi-Fi", undo["left_behind"][0]["service"]);
  EXPECT_EQ(Json::array({"socks"}), undo["left_behind"][0]["proxies"]);
}

TEST(UndoLastRepair, AStopAllIsUndone) {
  TempDir sim;
  const std::string root = sim.path() + "/sysroot", home = sim.path() + "/home";
  Json args = {{"daemonPaths", {root + "/Library/LaunchDaemons/com.wireguard.wg0.plist",
                                home + "/Library/LaunchAgents/com.wireguard.macos.login-item-helper.plist"}},
               {"pids", {"812", "813", "815"}},
               {"serviceIds", {"D1B3A1A6-5B0C-4E63-9B8E-2F4F0E6C8A11"}}};
  invoke("active-vpn", sim.path(), "stop_all_vpn_and_restore", args);
  const Json stopped = test::sim_state(sim.path());
  for (const Json& job : stopped["launchd_jobs"]) EXPECT_EQ(false, job["loaded"]);
  Json undo = invoke("active-vpn", sim.path(), "load_undo");
  EXPECT_EQ("stop_all", undo["before"]);
  ASSERT_EQ(2u, undo["launchd_jobs"].size());
  EXPECT_EQ("com.wireguard.macos.login-item-helper", undo["launchd_jobs"][0]["label"]);
  EXPECT_EQ("com.wireguard.wg0", undo["launchd_jobs"][1]["label"]);
  EXPECT_EQ("system", undo["launchd_jobs"][1]["domain"]);
  // The VPN's DNS server went through its tunnel, which the stop-all took
  // down: undo says it would bring that back.
  EXPECT_EQ(Json::array({"10.64.0.1"}), undo["tunnel_dns"]);
  EXPECT_EQ(Json::array({Json({{"service", "Wi-Fi"}, {"dns_servers", {"10.64.0.1"}}, {"proxies", Json::array()}})}),
            undo["left_behind"]);

  Json steps = invoke("active-vpn", sim.path(), "undo_last_repair");
  for (const Json& s : steps) EXPECT_EQ(true, s["ok"]) << to_text(s);
  const Json undone = test::sim_state(sim.path());
  for (const Json& job : undone["launchd_jobs"]) EXPECT_EQ(true, job["loaded"]) << job;
  // The daemon went through one prompt that said what it was for; the agent needed none.
  int prompts = 0;
  for (const Json& call : test::sim_calls(sim.path())) {
    if (call["argv"][0] == "launchctl" && call["argv"][1] == "bootstrap") {
      EXPECT_EQ(call["argv"][2] == "system", call.value("root", false)) << call;
    }
    prompts += call["argv"][0] == "osascript";
  }
  EXPECT_EQ(2, prompts);  // the stop-all's and the undo's
  // The VPN's own DNS, which the stop-all cleared, is back as it was.
  EXPECT_EQ(Json({"10.64.0.1"}), wifi(sim.path())["manual_dns"]);
}

}  // namespace
}  // namespace medic
