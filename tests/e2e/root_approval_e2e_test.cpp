// Root does only what the user approved, on the simulated Mac: the plan the
// user confirmed binds the run, undo acts as root only from root's own
// record, a service goes to root only while macOS lists it, a pid is
// signalled only while it runs the program the window showed, and a
// standard account's settings go into the one administrator batch. Every
// case reads the call record to show what ran as root.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "core/paths.h"
#include "core/text.h"
#include "support.h"

namespace medic {
namespace {

using test::TempDir;

const std::string kWgDaemon = "/Library/LaunchDaemons/com.wireguard.wg0.plist";
const std::string kCorpDaemon = "/Library/LaunchDaemons/com.corp.remote-access.plist";
const std::string kUndoFolder = "/home/Library/Application Support/NetworkMedic";
const std::string kRootRecord = "/sysroot/Library/Application Support/KorvelVPNMedic/undo-root.json";

Json invoke(const std::string& scenario, const std::string& sim_dir, const std::string& command,
            const Json& args = Json::object()) {
  auto r = test::run_cli_in_sim(scenario, sim_dir, {"invoke", command, to_text(args)});
  EXPECT_EQ(0, r.exit_status) << command << ": " << r.err;
  return r.exit_status == 0 ? r.answer() : Json(r.err);
}

// What ran as root, as "tool arg…"; and how many password prompts there were.
std::vector<std::string> root_calls(const std::string& sim_dir) {
  std::vector<std::string> out;
  for (const Json& call : test::sim_calls(sim_dir)) {
    if (!call.value("root", false)) continue;
    std::string line;
    for (const Json& word : call["argv"]) line += (line.empty() ? "" : " ") + word.get<std::string>();
    out.push_back(line);
  }
  return out;
}

int prompts(const std::string& sim_dir) {
  int n = 0;
  for (const Json& call : test::sim_calls(sim_dir)) n += call["argv"][0] == "osascript";
  return n;
}

std::vector<std::string> ids(const Json& steps) {
  std::vector<std::string> out;
  for (const Json& s : steps) {
    if (s["id"] != "restore_point_vpn") out.push_back(s["id"]);
  }
  return out;
}

void forget_calls(const std::string& sim_dir) { std::filesystem::remove(sim_dir + "/calls.jsonl"); }

// active-vpn with a second daemon, root's and turned off by an administrator.
std::string with_corp_daemon(const std::string& dir, const std::function<void(Json&)>& more = [](Json&) {}) {
  return test::patched_scenario("active-vpn", dir, [&](Json& s) {
    more(s);
    s["files"][kCorpDaemon] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n\t<key>Label</key>\n"
        "\t<string>com.corp.remote-access</string>\n</dict>\n</plist>\n";
    s["launchd_jobs"].push_back(
        {{"plist", kCorpDaemon}, {"label", "com.corp.remote-access"}, {"loaded", false}, {"disabled", true}});
  });
}

Json stop_all_args(const std::string& sim_dir) {
  return {{"daemonPaths", {sim_dir + "/sysroot" + kWgDaemon}}, {"pids", Json::array()}, {"serviceIds", Json::array()}};
}

Json job_state(const std::string& sim_dir, const std::string& label) {
  const Json state = test::sim_state(sim_dir);
  for (const Json& job : state["launchd_jobs"]) {
    if (job["label"] == label) return job;
  }
  return nullptr;
}

TEST(RootUndo, OnlyFromRootsOwnRecord) {
  // Each case leaves the Mac with an undo file and, maybe, a root record;
  // the undo that follows must not act as root.
  struct Case {
    const char* name;
    std::function<void(const std::string& sim)> prepare;
  };
  auto write_undo = [](const std::string& sim, const Json& record) {
    ASSERT_TRUE(make_dirs(sim + kUndoFolder).has_value());
    ASSERT_TRUE(write_file(sim + kUndoFolder + "/undo.json", {to_text(record)}).has_value());
  };
  auto forged = [](const std::string& sim, const char* before) {
    return Json{{"saved_at", "2026-12-15T10:00:00+00:00"},
                {"before", before},
                {"settings", Json::array()},
                {"launchd_jobs", {{{"domain", "system"}, {"label", "com.corp.remote-access"},
                                   {"plist", sim + "/sysroot" + kCorpDaemon}}}},
                {"id", "forged"}};
  };
  // A real stop-all of the WireGuard daemon, then what the case changes.
  auto stopped = [](const std::string& scenario, const std::string& sim) {
    invoke(scenario, sim, "stop_all_vpn_and_restore", stop_all_args(sim));
  };
  TempDir dir;
  const std::string scenario = with_corp_daemon(dir.path());
  const Case cases[] = {
      {"a forged stop-all record", [&](const std::string& sim) { write_undo(sim, forged(sim, "stop_all")); }},
      {"a forged restore record", [&](const std::string& sim) { write_undo(sim, forged(sim, "restore")); }},
      {"a forged entry beside a real record",
       [&](const std::string& sim) {
         stopped(scenario, sim);
         Json undo = parse_json(read_file(sim + kUndoFolder + "/undo.json").value()).value();
         undo["launchd_jobs"] = forged(sim, "stop_all")["launchd_jobs"];
         write_undo(sim, undo);
       }},
      {"a record replayed after its undo",
       [&](const std::string& sim) {
         stopped(scenario, sim);
         const std::string undo = read_file(sim + kUndoFolder + "/undo.json").value();
         invoke(scenario, sim, "undo_last_repair");
         ASSERT_FALSE(std::filesystem::exists(sim + kRootRecord));
         test::change_sim_state(sim, [](Json& s) { s["launchd_jobs"][0]["loaded"] = false; });
         ASSERT_TRUE(write_file(sim + kUndoFolder + "/undo.json", {undo}).has_value());
       }},
      // A later repair replaced the record: the earlier undo file, put back
      // by any process of the user's, turns nothing on.
      {"an earlier stop-all's undo file put back after a restore",
       [&](const std::string& sim) {
         stopped(scenario, sim);
         const std::string undo = read_file(sim + kUndoFolder + "/undo.json").value();
         invoke(scenario, sim, "restore_network", {{"daemonProcessName", nullptr}});
         ASSERT_TRUE(write_file(sim + kUndoFolder + "/undo.json", {undo}).has_value());
       }},
      {"a root record that is not root's",
       [&](const std::string& sim) {
         stopped(scenario, sim);
         ASSERT_EQ(0, ::chown((sim + kRootRecord).c_str(), 501, 20));
       }},
      {"a root record of another repair",
       [&](const std::string& sim) {
         stopped(scenario, sim);
         Json undo = parse_json(read_file(sim + kUndoFolder + "/undo.json").value()).value();
         undo["id"] = "another";
         write_undo(sim, undo);
       }},
      {"a property list changed since",
       [&](const std::string& sim) {
         stopped(scenario, sim);
         ASSERT_TRUE(write_file(sim + "/sysroot" + kWgDaemon,
                                {read_file(sim + "/sysroot" + kCorpDaemon).value()}).has_value());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir sim;
    invoke(scenario, sim.path(), "app_version");
    c.prepare(sim.path());
    forget_calls(sim.path());
    auto undo = test::run_cli_in_sim(scenario, sim.path(), {"invoke", "undo_last_repair", "{}"});
    EXPECT_EQ(std::vector<std::string>{}, root_calls(sim.path()));
    EXPECT_EQ(0, prompts(sim.path()));
    // The administrator's daemon stays off.
    EXPECT_EQ(true, job_state(sim.path(), "com.corp.remote-access")["disabled"]);
    EXPECT_EQ(false, job_state(sim.path(), "com.corp.remote-access")["loaded"]);
    // And load_undo names no root item.
    auto load = test::run_cli_in_sim(scenario, sim.path(), {"invoke", "load_undo", "{}"});
    if (load.exit_status == 0 && load.answer().is_object()) {
      EXPECT_EQ(Json::array(), load.answer()["root_items"]);
    }
    (void)undo;
  }
}

TEST(RootUndo, TurnsBackOnlyWhatWasOnAndUsesTheRecordOnce) {
  struct Case {
    const char* name;
    bool loaded, disabled;           // the WireGuard daemon before the stop-all
    std::vector<std::string> root;   // the undo's launchctl subcommands as root
  };
  const Case cases[] = {
      {"loaded and enabled", true, false, {"enable", "bootstrap"}},
      {"enabled, not loaded", false, false, {"enable"}},
      // An administrator had turned it off: undo never turns it on.
      {"loaded, disabled", true, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir, sim;
    const std::string scenario = test::patched_scenario("active-vpn", dir.path(), [&](Json& s) {
      s["launchd_jobs"][0]["loaded"] = c.loaded;
      s["launchd_jobs"][0]["disabled"] = c.disabled;
    });
    invoke(scenario, sim.path(), "app_version");
    invoke(scenario, sim.path(), "stop_all_vpn_and_restore", stop_all_args(sim.path()));
    // Root wrote its record in the stop-all's one batch: root's, closed to others.
    struct stat info{};
    ASSERT_EQ(0, ::stat((sim.path() + kRootRecord).c_str(), &info));
    EXPECT_EQ(0u, info.st_uid);
    EXPECT_EQ(0u, static_cast<unsigned>(info.st_mode & 022));  // mode_t is 16 bits on macOS

    Json loaded = invoke(scenario, sim.path(), "load_undo");
    EXPECT_EQ(c.root.empty() ? 0u : 1u, loaded["root_items"].size()) << loaded;
    forget_calls(sim.path());
    Json steps = invoke(scenario, sim.path(), "undo_last_repair");
    std::vector<std::string> launchctl;
    for (const std::string& call : root_calls(sim.path())) {
      if (call.starts_with("launchctl ")) launchctl.push_back(words(call)[1]);
    }
    EXPECT_EQ(c.root, launchctl);
    EXPECT_EQ(c.root.empty() ? 0 : 1, prompts(sim.path()));
    EXPECT_EQ(c.disabled, job_state(sim.path(), "com.wireguard.wg0")["disabled"]);
    EXPECT_EQ(c.loaded && !c.disabled, job_state(sim.path(), "com.wireguard.wg0")["loaded"]);
    // A record that was acted on is gone with the same prompt.
    EXPECT_EQ(c.root.empty(), std::filesystem::exists(sim.path() + kRootRecord)) << steps;
  }
}

// Undo runs what its card showed, or nothing: load_undo's token binds it.
TEST(RootUndo, RunsWhatTheCardShowedOrNothing) {
  TempDir sim;
  invoke("active-vpn", sim.path(), "app_version");
  invoke("active-vpn", sim.path(), "stop_all_vpn_and_restore", stop_all_args(sim.path()));
  const Json shown = invoke("active-vpn", sim.path(), "load_undo");
  ASSERT_EQ(64u, shown["token"].get<std::string>().size()) << shown;
  ASSERT_EQ(1u, shown["root_items"].size()) << shown;
  EXPECT_EQ(shown["token"], invoke("active-vpn", sim.path(), "load_undo")["token"]);

  // The undo file rewritten after the card was shown.
  const std::string path = sim.path() + kUndoFolder + "/undo.json";
  Json undo = parse_json(read_file(path).value()).value();
  undo["settings"][0]["dns_servers"] = {"203.0.113.66"};
  ASSERT_TRUE(write_file(path, {to_text(undo)}).has_value());
  forget_calls(sim.path());
  const Json refused = invoke("active-vpn", sim.path(), "undo_last_repair", {{"undoToken", shown["token"]}});
  ASSERT_EQ(1u, refused.size()) << refused;
  EXPECT_EQ("plan_changed", refused[0]["id"]);
  EXPECT_EQ("plan_changed", refused[0]["detail_code"]);
  EXPECT_EQ(false, refused[0]["ok"]);
  EXPECT_EQ(0, prompts(sim.path()));
  for (const Json& call : test::sim_calls(sim.path())) {
    EXPECT_FALSE(call["argv"][0] == "networksetup" && call["argv"][1].get<std::string>().starts_with("-set")) << call;
  }
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_TRUE(std::filesystem::exists(sim.path() + kRootRecord));

  // What undo would do now, once shown and confirmed, runs.
  const Json now = invoke("active-vpn", sim.path(), "load_undo");
  EXPECT_NE(shown["token"], now["token"]);
  invoke("active-vpn", sim.path(), "undo_last_repair", {{"undoToken", now["token"]}});
  EXPECT_EQ(1, prompts(sim.path()));
  EXPECT_EQ(true, job_state(sim.path(), "com.wireguard.wg0")["loaded"]);
}

// A launchd answer the stop-all could not read never becomes "was on":
// undo leaves such a daemon off and says why.
TEST(RootUndo, AStateThatCouldNotBeReadStaysOff) {
  struct Case {
    const char* name;
    Json outputs;                      // launchctl's answers replayed for the stop-all's reads
    std::vector<std::string> root;     // the undo's launchctl subcommands as root
    std::vector<std::string> left_off;  // load_undo's, by label
  };
  auto failing = [](const std::string& arg) {
    return Json{{"argv", {"launchctl", arg.starts_with("system/") ? "print" : "print-disabled", arg}},
                {"stdout", ""},
                {"stderr", "Could not read the domain\n"},
                {"exit", 5}};
  };
  const Case cases[] = {
      // Both read: the WireGuard daemon back on, the administrator's left off.
      {"both read", Json::array(), {"enable", "bootstrap"}, {}},
      {"print-disabled failed", Json::array({failing("system")}), {}, {"com.wireguard.wg0", "com.corp.remote-access"}},
      {"print failed otherwise than no such service", Json::array({failing("system/com.wireguard.wg0")}), {},
       {"com.wireguard.wg0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir, sim;
    const std::string scenario = with_corp_daemon(dir.path(), [&](Json& s) {
      for (const Json& output : c.outputs) s["tool_outputs"].insert(s["tool_outputs"].begin(), output);
    });
    invoke(scenario, sim.path(), "app_version");
    Json args = stop_all_args(sim.path());
    args["daemonPaths"].push_back(sim.path() + "/sysroot" + kCorpDaemon);
    invoke(scenario, sim.path(), "stop_all_vpn_and_restore", args);
    const Json shown = invoke(scenario, sim.path(), "load_undo");
    std::vector<std::string> left_off;
    for (const Json& item : shown["left_off"]) {
      EXPECT_EQ("state_unknown", item["code"]);
      left_off.push_back(item["label"]);
    }
    EXPECT_EQ(c.left_off, left_off) << shown;
    forget_calls(sim.path());
    const Json steps = invoke(scenario, sim.path(), "undo_last_repair", {{"undoToken", shown["token"]}});
    std::vector<std::string> launchctl;
    for (const std::string& call : root_calls(sim.path())) {
      if (call.starts_with("launchctl ")) launchctl.push_back(words(call)[1]);
    }
    EXPECT_EQ(c.root, launchctl) << steps;
    for (const std::string& label : c.left_off) {
      for (const Json& step : steps) {
        if (step["id"] == "job:" + label) {
          EXPECT_EQ(true, step["ok"]);
          EXPECT_EQ("state_unknown", step["detail_code"]);
        }
      }
    }
    // The administrator's daemon stays off whatever could be read.
    EXPECT_EQ(true, job_state(sim.path(), "com.corp.remote-access")["disabled"]);
  }
}

// A put-back that fails keeps root's record, so that undo can try the rest
// again; the record goes once everything is back.
TEST(RootUndo, AFailedTurnOnKeepsTheRecordForAnotherTry) {
  TempDir dir, sim;
  const Json fails = {{"argv", {"launchctl", "bootstrap", "system", sim.path() + "/sysroot" + kWgDaemon}},
                      {"stdout", ""},
                      {"stderr", "Bootstrap failed: 5: Input/output error\n"},
                      {"exit", 5}};
  const std::string scenario = test::patched_scenario(
      "active-vpn", dir.path(), [&](Json& s) { s["tool_outputs"].insert(s["tool_outputs"].begin(), fails); });
  invoke(scenario, sim.path(), "app_version");
  invoke(scenario, sim.path(), "stop_all_vpn_and_restore", stop_all_args(sim.path()));
  Json steps = invoke(scenario, sim.path(), "undo_last_repair", {{"undoToken", invoke(scenario, sim.path(), "load_undo")["token"]}});
  for (const Json& step : steps) {
    if (step["id"] == "job:com.wireguard.wg0") {
      EXPECT_EQ(false, step["ok"]) << step;
    }
    if (step["id"] == "undo_record_clear") {
      EXPECT_EQ("record_kept", step["detail_code"]) << step;
    }
  }
  EXPECT_TRUE(std::filesystem::exists(sim.path() + kRootRecord));
  EXPECT_TRUE(std::filesystem::exists(sim.path() + kUndoFolder + "/undo.json"));
  const Json left = invoke(scenario, sim.path(), "load_undo");
  ASSERT_EQ(1u, left["root_items"].size()) << left;
  EXPECT_EQ("com.wireguard.wg0", left["root_items"][0]["label"]);

  // What made it fail is gone: the second try brings it back and uses the record up.
  test::change_sim_state(sim.path(), [&](Json& s) {
    ASSERT_EQ(fails, s["tool_outputs"][0]);
    s["tool_outputs"].erase(s["tool_outputs"].begin());
  });
  steps = invoke(scenario, sim.path(), "undo_last_repair", {{"undoToken", invoke(scenario, sim.path(), "load_undo")["token"]}});
  EXPECT_EQ(true, job_state(sim.path(), "com.wireguard.wg0")["loaded"]) << steps;
  EXPECT_FALSE(std::filesystem::exists(sim.path() + kRootRecord)) << steps;
  EXPECT_FALSE(std::filesystem::exists(sim.path() + kUndoFolder + "/undo.json")) << steps;
}

// Nothing of the program's own environment reaches a tool, as the user or
// as root: Perl's start-up variables, set for the program, would otherwise
// run code inside root's shasum.
TEST(CleanEnvironment, NothingTheProgramInheritsReachesATool) {
  TempDir dir, perl, sim;
  const std::string marker = perl.file("ran");
  ASSERT_TRUE(write_file(perl.file("Evil.pm"),
                         {"package Evil; open(my $f, '>>', '" + marker + "'); print $f \"uid $<\\n\"; close($f); 1;\n"})
                  .has_value());
  const std::string scenario = test::patched_scenario("dns-leftovers", dir.path(), [](Json&) {});
  auto r = test::run_cli_in_sim(scenario, sim.path(), {"invoke", "restore_network", "{}"},
                                {"PERL5OPT=-MEvil", "PERL5LIB=" + perl.path()});
  ASSERT_EQ(0, r.exit_status) << r.err;
  // Root still ran its batch, shasum included: the rule was moved aside.
  bool moved = false;
  for (const Json& step : r.answer()) moved = moved || (step["id"] == "resolver:search.tailscale" && step["ok"] == true);
  EXPECT_TRUE(moved) << r.answer();
  EXPECT_FALSE(std::filesystem::exists(marker)) << "code ran inside a tool";
}

TEST(PlanToken, AChangedMacRunsNothing) {
  struct Case {
    const char* name;
    bool to_restore_point;
    std::function<void(const std::string& sim)> change;  // between the plan and the run
  };
  auto edit_point = [](const std::string& sim, const std::function<void(Json&)>& edit) {
    const std::string path = sim + kUndoFolder + "/snapshot.json";
    Json point = parse_json(read_file(path).value()).value();
    edit(point);
    ASSERT_TRUE(write_file(path, {to_text(point)}).has_value());
  };
  const Case cases[] = {
      {"nothing changed", false, [](const std::string&) {}},
      {"nothing changed, to the restore point", true, [](const std::string&) {}},
      {"the restore point no longer lists the tunnels", true,
       [&](const std::string& sim) {
         edit_point(sim, [](Json& p) { p["state"]["utun_interfaces"] = Json::array(); });
       }},
      {"the restore point's values rewritten", true,
       [&](const std::string& sim) {
         edit_point(sim, [](Json& p) {
           p["settings"][0]["dns_servers"] = {"203.0.113.66"};
           p["settings"][0]["web_proxy"] = {{"enabled", true}, {"server", "203.0.113.66"}, {"port", 3128},
                                            {"authenticated", false}};
         });
       }},
      {"a tunnel with an IPv6 half route appears", false,
       [](const std::string& sim) {
         test::change_sim_state(sim, [](Json& s) {
           s["interfaces"].push_back({{"name", "utun9"}});
           s["routes6"].push_back({{"destination", "::/1"}, {"gateway", "fe80::%utun9"}, {"netif", "utun9"}});
         });
       }},
      {"a root process with the daemon's name appears", false,
       [](const std::string& sim) {
         test::change_sim_state(sim, [](Json& s) {
           s["processes"].push_back({{"pid", 4343}, {"user", "root"}, {"command", "/usr/local/bin/tun2socks"}});
         });
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir sim;
    invoke("vpn-leftovers", sim.path(), "save_snapshot");
    Json args = {{"daemonProcessName", "tun2socks"}, {"toRestorePoint", c.to_restore_point}};
    Json plan = invoke("vpn-leftovers", sim.path(), "plan_restore", args);
    ASSERT_EQ(64u, plan["token"].get<std::string>().size());
    c.change(sim.path());
    forget_calls(sim.path());
    args["planToken"] = plan["token"];
    Json steps = invoke("vpn-leftovers", sim.path(), "restore_network", args);
    if (std::string(c.name).starts_with("nothing changed")) {
      EXPECT_EQ(ids(plan["steps"]), ids(steps));
      EXPECT_EQ(1, prompts(sim.path()));
      continue;
    }
    ASSERT_EQ(1u, steps.size()) << steps;
    EXPECT_EQ("plan_changed", steps[0]["id"]);
    EXPECT_EQ("plan_changed", steps[0]["detail_code"]);
    EXPECT_EQ(false, steps[0]["ok"]);
    EXPECT_EQ(0, prompts(sim.path()));
    for (const Json& call : test::sim_calls(sim.path())) {
      const std::string tool = call["argv"][0];
      const std::string first = call["argv"].size() > 1 ? call["argv"][1].get<std::string>() : "";
      EXPECT_FALSE(tool == "networksetup" && first.starts_with("-set")) << call;
    }
  }
  // Without a token the run is as before.
  TempDir sim;
  Json steps = invoke("vpn-leftovers", sim.path(), "restore_network", {{"daemonProcessName", nullptr}});
  EXPECT_NE("plan_changed", steps[0]["id"]);
}

TEST(PlanToken, StopAllRunsItsPlanOrNothing) {
  TempDir sim;
  const std::string root = sim.path() + "/sysroot", home = sim.path() + "/home";
  invoke("active-vpn", sim.path(), "app_version");
  Json args = {{"daemonPaths", {root + kWgDaemon, home + "/Library/LaunchAgents/com.wireguard.macos.login-item-helper.plist"}},
               {"pids", {"813", "815"}},
               {"pidPrograms", {"/usr/local/bin/wireguard-go", "WireGuardLoginItemHelper"}},
               {"serviceIds", {"D1B3A1A6-5B0C-4E63-9B8E-2F4F0E6C8A11"}},
               {"daemonProcessName", nullptr}};
  Json plan = invoke("active-vpn", sim.path(), "plan_stop_all", args);
  std::vector<std::string> planned = ids(plan["steps"]);
  EXPECT_EQ("service:D1B3A1A6-5B0C-4E63-9B8E-2F4F0E6C8A11", planned[0]);
  const auto record = std::find(planned.begin(), planned.end(), "undo_record");
  ASSERT_NE(planned.end(), record);
  // What the user's own rights may not end goes to root: the plan says so.
  for (const Json& entry : plan["steps"]) {
    const std::string id = entry["id"];
    if (id.starts_with("pid:") || id.starts_with("service:")) {
      EXPECT_EQ(true, entry["as_root_if_needed"]) << entry;
    }
  }

  // The Mac moved on: a new VPN process under a pid of the plan's.
  test::change_sim_state(sim.path(), [](Json& s) { s["processes"][4]["command"] = "/usr/local/bin/openvpn"; });
  args["planToken"] = plan["token"];
  forget_calls(sim.path());
  Json changed = invoke("active-vpn", sim.path(), "stop_all_vpn_and_restore", args);
  EXPECT_EQ(true, changed["stop"]["plan_changed"]);
  EXPECT_EQ("plan_changed", changed["restore"][0]["id"]);
  EXPECT_EQ(0, prompts(sim.path()));
  for (const Json& call : test::sim_calls(sim.path())) {
    EXPECT_NE("kill", call["argv"][0]) << call;
    EXPECT_FALSE(call["argv"][0] == "scutil" && call["argv"][2] == "stop") << call;
  }

  // Put back, the plan runs as planned: the restore's steps are the plan's.
  test::change_sim_state(sim.path(), [](Json& s) { s["processes"][4]["command"] = "/usr/local/bin/wireguard-go"; });
  Json answer = invoke("active-vpn", sim.path(), "stop_all_vpn_and_restore", args);
  EXPECT_EQ(std::vector<std::string>(record, planned.end()), ids(answer["restore"]));
  EXPECT_EQ(true, answer["stop"]["ok"]) << answer["stop"];
  EXPECT_EQ(1, prompts(sim.path()));
}

TEST(Escalation, OnlyForAServiceMacOsListsNow) {
  struct Case {
    const char* name;
    std::string service;
    bool listed;
  };
  const Case cases[] = {
      {"listed, needs root", "D1B3A1A6-5B0C-4E63-9B8E-2F4F0E6C8A11", true},
      {"not listed", "no-such-service", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir, fix_sim, stop_sim;
    const std::string scenario = test::patched_scenario(
        "active-vpn", dir.path(), [](Json& s) { s["nc_services"][0]["stop_needs_root"] = true; });
    Json fix = invoke(scenario, fix_sim.path(), "apply_fix", {{"fixId", "disconnect_vpn"}, {"arg", c.service}});
    EXPECT_EQ(true, fix["ok"]) << fix;
    EXPECT_EQ(c.listed ? 1 : 0, prompts(fix_sim.path()));
    if (!c.listed) {
      EXPECT_EQ("already_gone", fix["detail_code"]);
    }

    Json args = {{"daemonPaths", Json::array()}, {"pids", Json::array()}, {"serviceIds", {c.service}}};
    Json stop = invoke(scenario, stop_sim.path(), "stop_all_vpn_and_restore", args);
    EXPECT_EQ(1, stop["stop"]["services_disconnected"]);
    const std::vector<std::string> as_root = root_calls(stop_sim.path());
    EXPECT_EQ(c.listed, std::find(as_root.begin(), as_root.end(), "scutil --nc stop " + c.service) != as_root.end());
  }
}

TEST(UserKill, AReusedPidIsLeftAlone) {
  // 815 was the login-item helper when the window scanned; TextEdit has it now.
  TempDir dir;
  const std::string scenario = test::patched_scenario("active-vpn", dir.path(), [](Json& s) {
    s["processes"][5]["command"] = "/System/Applications/TextEdit.app/Contents/MacOS/TextEdit";
  });
  const std::string shown =
      "/Applications/WireGuard.app/Contents/Library/LoginItems/WireGuardLoginItemHelper.app/Contents/MacOS/"
      "WireGuardLoginItemHelper";
  struct Case {
    const char* name;
    std::optional<std::string> program;
    bool killed;
  };
  const Case cases[] = {
      {"the program shown", shown, false},
      {"its name", "WireGuardLoginItemHelper", false},
      // A caller that sends the pid alone keeps its old meaning.
      {"the pid alone", std::nullopt, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir fix_sim, stop_sim;
    Json fix_args = {{"fixId", "kill_pid"}, {"arg", "815"}};
    if (c.program) fix_args["program"] = *c.program;
    Json fix = invoke(scenario, fix_sim.path(), "apply_fix", fix_args);
    EXPECT_EQ(c.killed, fix["ok"]) << fix;
    if (!c.killed) {
      EXPECT_EQ("not_signalled", fix["detail_code"]);
    }

    Json args = {{"daemonPaths", Json::array()}, {"pids", {"815"}}, {"serviceIds", Json::array()}};
    if (c.program) args["pidPrograms"] = {*c.program};
    Json stop = invoke(scenario, stop_sim.path(), "stop_all_vpn_and_restore", args);
    EXPECT_EQ(c.killed ? Json::array() : Json::array({"pid:815"}), stop["stop"]["failed_ids"]);
    for (const std::string& sim : {fix_sim.path(), stop_sim.path()}) {
      bool textedit = false;
      const Json state = test::sim_state(sim);
      for (const Json& p : state["processes"]) textedit = textedit || p["pid"] == 815;
      EXPECT_EQ(!c.killed, textedit) << sim;
    }
  }
}

TEST(StandardAccount, UndoPutsTheSettingsBackInTheOneBatch) {
  TempDir dir, sim;
  const std::string scenario =
      test::patched_scenario("vpn-leftovers", dir.path(), [](Json& s) { s["account"] = "standard"; });
  Json plan = invoke(scenario, sim.path(), "plan_restore", {{"daemonProcessName", nullptr}});
  invoke(scenario, sim.path(), "restore_network", {{"planToken", plan["token"]}});
  const Json shown = invoke(scenario, sim.path(), "load_undo");
  forget_calls(sim.path());
  Json steps = invoke(scenario, sim.path(), "undo_last_repair", {{"undoToken", shown["token"]}});
  EXPECT_EQ(1, prompts(sim.path()));
  int set_as_root = 0;
  for (const Json& call : test::sim_calls(sim.path())) {
    if (call["argv"][0] == "osascript") {
      // The prompt says what this batch does: network settings, nothing else.
      EXPECT_TRUE(contains(call["argv"][2].get<std::string>(), "возвращает настройки сети")) << call;
      EXPECT_FALSE(contains(call["argv"][2].get<std::string>(), "фоновые службы")) << call;
    }
    if (call["argv"][0] != "networksetup" || !call["argv"][1].get<std::string>().starts_with("-set")) continue;
    EXPECT_EQ(true, call.value("root", false)) << call;
    ++set_as_root;
  }
  EXPECT_GT(set_as_root, 0);
  for (const Json& step : steps) {
    if (step["id"] == "dns_restore" || step["id"] == "proxy_restore") {
      EXPECT_EQ(true, step["ok"]) << step;
    }
  }
}

TEST(StandardAccount, SettingsGoIntoTheOneBatch) {
  TempDir dir, sim;
  const std::string scenario =
      test::patched_scenario("vpn-leftovers", dir.path(), [](Json& s) { s["account"] = "standard"; });
  Json plan = invoke(scenario, sim.path(), "plan_restore", {{"daemonProcessName", nullptr}});
  EXPECT_EQ(true, plan["standard_account"]);
  for (const Json& entry : plan["steps"]) {
    const std::string id = entry["id"];
    if (id.starts_with("dns_") || id.starts_with("proxy_")) {
      EXPECT_EQ(true, entry["as_root"]) << entry;
    }
  }
  forget_calls(sim.path());
  Json steps = invoke(scenario, sim.path(), "restore_network", {{"planToken", plan["token"]}});
  EXPECT_EQ(ids(plan["steps"]), ids(steps));
  EXPECT_EQ(1, prompts(sim.path()));
  // Every change of a network setting ran as root; none as the user.
  int set_as_root = 0;
  for (const Json& call : test::sim_calls(sim.path())) {
    if (call["argv"][0] != "networksetup" || !call["argv"][1].get<std::string>().starts_with("-set")) continue;
    EXPECT_EQ(true, call.value("root", false)) << call;
    ++set_as_root;
  }
  EXPECT_GT(set_as_root, 0);
  for (const Json& s : steps) EXPECT_EQ(true, s["ok"]) << s;
  // The proxy the VPN left is off.
  EXPECT_EQ(false, test::sim_state(sim.path())["services"][0]["socks_proxy"]["enabled"]);
}

}  // namespace
}  // namespace medic
