// Per-domain DNS rules a VPN left in /etc/resolver, on the simulated Mac: the
// restore moves exactly the leftovers aside as root, into root's own folder
// and record; undo puts them back byte for byte, and only while nothing else
// took their place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/text.h"
#include "support.h"

namespace medic {
namespace {

using test::TempDir;

// Tailscale's file as it writes it, without a last line feed, so that
// "byte for byte" means it.
const std::string kTailscale = "# Added by tailscaled\nsearch example-tailnet.ts.net\nnameserver 100.100.100.100";
const std::string kResolver = "/sysroot/etc/resolver";
const std::string kBackups = "/sysroot/Library/Application Support/KorvelVPNMedic/resolver-backup";
const std::string kRecord = "/sysroot/Library/Application Support/KorvelVPNMedic/undo-root.json";

std::string with_rules(const std::string& dir) {
  return test::patched_scenario("vpn-leftovers", dir, [](Json& s) {
    s["files"]["/etc/resolver/search.tailscale"] = kTailscale;
    s["files"]["/etc/resolver/test"] = "nameserver 127.0.0.1\nport 35353\n";
  });
}

Json invoke(const std::string& scenario, const std::string& sim_dir, const std::string& command,
            const Json& args = Json::object()) {
  auto r = test::run_cli_in_sim(scenario, sim_dir, {"invoke", command, to_text(args)});
  EXPECT_EQ(0, r.exit_status) << command << ": " << r.err;
  return r.exit_status == 0 ? r.answer() : Json(r.err);
}

std::string text_of(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> ids(const Json& steps, const std::string& prefix = "") {
  std::vector<std::string> out;
  for (const Json& s : steps) {
    const std::string id = s["id"];
    if (id.starts_with(prefix)) out.push_back(id);
  }
  return out;
}

const Json* step(const Json& steps, const std::string& id) {
  for (const Json& s : steps) {
    if (s["id"] == id) return &s;
  }
  return nullptr;
}

TEST(ResolverLeftovers, MovedAsideAndPutBackByteForByte) {
  TempDir dir, sim;
  const std::string scenario = with_rules(dir.path());
  invoke(scenario, sim.path(), "app_version");
  // A link named like a rule, to a file a VPN would have written: listed,
  // never planned.
  const std::string target = sim.path() + "/elsewhere";
  std::ofstream(target) << "# Added by tailscaled\nnameserver 100.100.100.100\n";
  ASSERT_EQ(0, ::symlink(target.c_str(), (sim.path() + kResolver + "/ts.net").c_str()));

  const Json plan = invoke(scenario, sim.path(), "plan_restore", {{"daemonProcessName", nullptr}});
  EXPECT_EQ(std::vector<std::string>{"resolver:search.tailscale"}, ids(plan["steps"], "resolver"));
  // Root's record comes first in the batch, the cache is flushed after it.
  const std::vector<std::string> order = ids(plan["steps"]);
  const auto at = [&](const std::string& id) { return std::find(order.begin(), order.end(), id) - order.begin(); };
  EXPECT_LT(at("undo_record"), at("resolver:search.tailscale"));
  EXPECT_LT(at("resolver:search.tailscale"), at("mdns_restart"));
  EXPECT_LT(at("resolver:search.tailscale"), at("dns_flush"));

  const Json steps =
      invoke(scenario, sim.path(), "restore_network", {{"daemonProcessName", nullptr}, {"planToken", plan["token"]}});
  EXPECT_EQ(order, ids(steps));
  ASSERT_NE(nullptr, step(steps, "resolver:search.tailscale"));
  EXPECT_EQ(true, (*step(steps, "resolver:search.tailscale"))["ok"]) << steps;
  EXPECT_EQ((std::vector<std::string>{"test", "ts.net"}), names_in(sim.path() + kResolver));
  ASSERT_EQ(1u, names_in(sim.path() + kBackups).size());
  EXPECT_EQ(kTailscale, text_of(sim.path() + kBackups + "/" + names_in(sim.path() + kBackups)[0]));
  const Json after = invoke(scenario, sim.path(), "diagnose_network");
  for (const Json& file : after["resolver_files"]) {
    EXPECT_EQ(false, file["leftover"]) << file;
  }

  // Undo says it puts the rule back, then does.
  const Json undo = invoke(scenario, sim.path(), "load_undo");
  EXPECT_EQ(Json::array({{{"kind", "resolver_file"}, {"name", "search.tailscale"}}}), undo["root_items"]);
  const Json undone = invoke(scenario, sim.path(), "undo_last_repair");
  ASSERT_NE(nullptr, step(undone, "resolver_back:search.tailscale")) << undone;
  EXPECT_EQ(true, (*step(undone, "resolver_back:search.tailscale"))["ok"]) << undone;
  EXPECT_EQ(kTailscale, text_of(sim.path() + kResolver + "/search.tailscale"));
  EXPECT_TRUE(names_in(sim.path() + kBackups).empty());
  EXPECT_FALSE(std::filesystem::exists(sim.path() + kRecord));  // used once
  // Its one password prompt said what it was for: the DNS rule, nothing else.
  int prompts = 0;
  for (const Json& call : test::sim_calls(sim.path())) {
    if (call["argv"][0] != "osascript" || !contains(call["argv"][2].get<std::string>(), "отменяет")) continue;
    ++prompts;
    EXPECT_TRUE(contains(call["argv"][2].get<std::string>(), "возвращает правила DNS, которые отложил")) << call;
    EXPECT_FALSE(contains(call["argv"][2].get<std::string>(), "фоновые службы")) << call;
  }
  EXPECT_EQ(1, prompts);
}

// What root moves is what the plan read; what undo puts back goes only
// where nothing has taken its place, from a backup that is still the file.
TEST(ResolverLeftovers, RootActsOnlyOnTheFileItChecked) {
  {
    SCOPED_TRACE("changed after the plan was shown");
    TempDir dir, sim;
    const std::string scenario = with_rules(dir.path());
    const Json plan = invoke(scenario, sim.path(), "plan_restore", {{"daemonProcessName", nullptr}});
    std::ofstream(sim.path() + kResolver + "/search.tailscale") << "# Added by tailscaled\nnameserver 10.0.0.1\n";
    const Json steps =
        invoke(scenario, sim.path(), "restore_network", {{"daemonProcessName", nullptr}, {"planToken", plan["token"]}});
    EXPECT_EQ(std::vector<std::string>{"plan_changed"}, ids(steps));
    EXPECT_EQ("# Added by tailscaled\nnameserver 10.0.0.1\n", text_of(sim.path() + kResolver + "/search.tailscale"));
  }
  struct Case {
    const char* name;
    std::function<void(const std::string& sim)> after_restore;
    std::string left_at_place;  // "" for nothing there
  };
  const std::string renewed = "# Added by tailscaled\nsearch other.ts.net\n";
  const Case cases[] = {
      {"the VPN wrote the rule again",
       [&](const std::string& sim) { std::ofstream(sim + kResolver + "/search.tailscale") << renewed; }, renewed},
      {"the backup changed",
       [](const std::string& sim) {
         std::ofstream(sim + kBackups + "/" + names_in(sim + kBackups)[0], std::ios::app) << "\nsearch evil.example\n";
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir, sim;
    const std::string scenario = with_rules(dir.path());
    invoke(scenario, sim.path(), "restore_network", {{"daemonProcessName", nullptr}});
    c.after_restore(sim.path());
    EXPECT_EQ(Json::array(), invoke(scenario, sim.path(), "load_undo")["root_items"]);
    const Json undone = invoke(scenario, sim.path(), "undo_last_repair");
    ASSERT_NE(nullptr, step(undone, "resolver_back:search.tailscale")) << undone;
    EXPECT_EQ(false, (*step(undone, "resolver_back:search.tailscale"))["ok"]);
    const std::string place = sim.path() + kResolver + "/search.tailscale";
    EXPECT_EQ(c.left_at_place, std::filesystem::exists(place) ? text_of(place) : "");
    EXPECT_EQ(1u, names_in(sim.path() + kBackups).size());  // kept, never lost
  }
}

// The stop-all's restore moves them too, under the one record it writes.
TEST(ResolverLeftovers, TheStopAllRecordsThemWithItsDaemons) {
  TempDir dir, sim;
  const std::string scenario = test::patched_scenario("active-vpn", dir.path(), [](Json& s) {
    s["files"]["/etc/resolver/search.tailscale"] = kTailscale;
  });
  invoke(scenario, sim.path(), "app_version");
  const Json args = {{"daemonPaths", {sim.path() + "/sysroot/Library/LaunchDaemons/com.wireguard.wg0.plist"}},
                     {"pids", Json::array()},
                     {"serviceIds", Json::array()}};
  const Json plan = invoke(scenario, sim.path(), "plan_stop_all", args);
  EXPECT_EQ(std::vector<std::string>{"undo_record"}, ids(plan["steps"], "undo_record"));
  Json run = args;
  run["planToken"] = plan["token"];
  const Json answer = invoke(scenario, sim.path(), "stop_all_vpn_and_restore", run);
  EXPECT_EQ(true, (*step(answer["restore"], "resolver:search.tailscale"))["ok"]) << answer;
  const Json record = parse_json(text_of(sim.path() + kRecord)).value();
  EXPECT_EQ(1u, record["daemons"].size());
  EXPECT_EQ("search.tailscale", record["resolver_files"][0]["name"]);

  invoke(scenario, sim.path(), "undo_last_repair");
  EXPECT_EQ(kTailscale, text_of(sim.path() + kResolver + "/search.tailscale"));
}

}  // namespace
}  // namespace medic
