// What root acts on: process IDs, daemon property lists, the daemon process
// name and interface names, each only once the program has checked it
// itself; and the bounds that keep one hostile input from holding or
// crashing the command thread. The simulated Mac records every tool call,
// so each case shows what ran, as whom, and that nothing else did.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "core/paths.h"
#include "core/text.h"
#include "fixes.h"
#include "admin_batch.h"
#include "support.h"

namespace medic {
namespace {

// No settings file yet: the prompt of a fix, in Russian.
const std::string kFixPrompt(admin_prompt("ru", AdminPurpose::fix));

using test::run_cli_in_sim;
using test::TempDir;

const std::string kHostile =
    "-x 'q' \"d\" $(touch pwned) `touch pwned`; touch pwned | touch pwned & \\ \n end";

// The calls of the named tools, as "tool arg…" with " (root)" when run as
// administrator.
std::vector<std::string> calls_of(const std::string& sim_dir, const std::set<std::string>& tools) {
  std::vector<std::string> out;
  for (const Json& call : test::sim_calls(sim_dir)) {
    if (!tools.contains(call["argv"][0].get<std::string>())) continue;
    std::string line;
    for (const Json& word : call["argv"]) line += (line.empty() ? "" : " ") + word.get<std::string>();
    out.push_back(line + (call.contains("root") ? " (root)" : ""));
  }
  return out;
}

Json steps_by_id(const Json& steps) {
  Json out = Json::object();
  for (const Json& s : steps) out[s["id"].get<std::string>()] = s;
  return out;
}

TEST(RootTargets, ProcessIds) {
  struct Case {
    std::string pid;
    std::string detail;               // of apply_fix kill_pid
    std::vector<std::string> calls;   // kill and ps, by either path
    std::function<void(Json&)> patch = [](Json&) {};
    std::vector<std::string> env = {};
  };
  const std::string guard_813 = guarded_kill_shell("813", "/usr/local/bin/wireguard-go");
  const std::vector<Case> cases = {
      // Not a process root may signal: refused with no tool run.
      {"0", "invalid pid", {}},
      {"1", "invalid pid", {}},
      {"-1", "invalid pid", {}},
      {"100000", "invalid pid", {}},
      {"4294967295", "invalid pid", {}},  // macOS kill would read it as -1: every process
      {"0x10", "invalid pid", {}},
      {"8e2", "invalid pid", {}},
      {kHostile, "invalid pid", {}},
      {"813", "invalid pid", {}, [](Json&) {}, {"KORVEL_MEDIC_SIM_PID=813"}},  // the program's own
      // Gone: the user's kill says so and root is never asked.
      {"4242", "kill: 4242: No such process", {"kill -9 4242"}},
      // The user's own process: no root.
      {"0815", "", {"kill -9 815"}},
      // Another user's: root, and only while it still runs what was read.
      {"813", "", {"kill -9 813", "ps -p 813 -o comm=", "ps -p 813 -o comm= (root)", "kill -9 813 (root)"}},
      {"813",
       "0:" + std::to_string(root_applescript(guard_813, kFixPrompt).size()) +
           ": execution error: process 813 now runs another program: not signalled (84)",
       {"kill -9 813", "ps -p 813 -o comm=", "ps -p 813 -o comm= (root)"},
       [](Json& s) { s["processes"][4]["reused_by_root"] = "/System/Library/CoreServices/loginwindow"; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pid);
    TempDir dir, fix_sim, stop_sim;
    std::string scenario = test::patched_scenario("active-vpn", dir.path(), c.patch);
    auto fix = run_cli_in_sim(scenario, fix_sim.path(),
                              {"invoke", "apply_fix", to_text(Json{{"fixId", "kill_pid"}, {"arg", c.pid}})}, c.env);
    ASSERT_EQ(0, fix.exit_status) << fix.err;
    EXPECT_EQ(c.detail, fix.answer()["detail"]);
    EXPECT_EQ(c.calls, calls_of(fix_sim.path(), {"kill", "ps"}));

    // The stop-all takes the same path for its process IDs, once its plan
    // has read what each runs.
    Json args = {{"daemonPaths", Json::array()}, {"pids", {c.pid}}, {"serviceIds", Json::array()}};
    auto stop = run_cli_in_sim(scenario, stop_sim.path(), {"invoke", "stop_all_vpn_and_restore", to_text(args)},
                               c.env);
    ASSERT_EQ(0, stop.exit_status) << stop.err;
    std::vector<std::string> stop_calls = c.calls;
    if (!c.calls.empty()) stop_calls.insert(stop_calls.begin(), "ps -p " + words(c.calls[0]).back() + " -o comm=");
    // (The restore's plan lists every process, for the resolver files.)
    std::vector<std::string> made = calls_of(stop_sim.path(), {"kill", "ps"});
    std::erase(made, "ps -axo pid=,comm=");
    EXPECT_EQ(stop_calls, made);
  }
}

TEST(RootTargets, DaemonPropertyLists) {
  TempDir sim;
  ASSERT_EQ(0, run_cli_in_sim("active-vpn", sim.path(), {"invoke", "app_version"}).exit_status);
  const std::string daemons = sim.path() + "/sysroot/Library/LaunchDaemons";
  const std::string real = daemons + "/com.wireguard.wg0.plist";
  // A file the user wrote, carrying the label of a security agent.
  const std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                            "\t<key>Label</key>\n\t<string>com.google.santa.daemon</string>\n</dict>\n</plist>\n";
  const std::string downloads = sim.path() + "/home/Downloads/LaunchDaemons/santa.plist";
  ASSERT_TRUE(make_dirs(sim.path() + "/home/Downloads/LaunchDaemons").has_value());
  ASSERT_TRUE(make_dirs(daemons + "/sub").has_value());
  for (const std::string& file : {downloads, daemons + "/sub/santa.plist", daemons + "/theirs.plist"}) {
    ASSERT_TRUE(write_file(file, {plist}).has_value());
  }
  ASSERT_EQ(0, ::chown((daemons + "/theirs.plist").c_str(), 501, 20));
  ASSERT_EQ(0, ::symlink(downloads.c_str(), (daemons + "/link.plist").c_str()));
  ASSERT_EQ(0, ::mkfifo((daemons + "/fifo.plist").c_str(), 0644));
  // A folder of the user's named like the system's, linking to it.
  ASSERT_EQ(0, ::symlink(daemons.c_str(), (sim.path() + "/home/LaunchDaemons").c_str()));

  const std::string refused = "refused as administrator: ";
  struct Case {
    std::string path;
    std::string detail;  // of apply_fix disable_agent
    std::vector<std::string> calls;
  };
  const std::vector<Case> cases = {
      {real, "выгружен немедленно",
       {"plutil -convert json -o - " + real, "launchctl bootout system " + real + " (root)"}},
      // Through a link to the folder: root acts on the resolved path.
      {sim.path() + "/home/LaunchDaemons/com.wireguard.wg0.plist", "выгружен немедленно",
       {"plutil -convert json -o - " + real, "launchctl bootout system " + real + " (root)"}},
      {downloads, refused + "not directly in /Library/LaunchDaemons", {}},
      {daemons + "/sub/santa.plist", refused + "not directly in /Library/LaunchDaemons", {}},
      {daemons + "/../LaunchAgents/x.plist", refused + "not directly in /Library/LaunchDaemons", {}},
      {daemons + "/link.plist", refused + "a symbolic link", {}},
      {daemons + "/fifo.plist", refused + "not a regular file", {}},
      {daemons + "/theirs.plist", refused + "not owned by root", {}},
      {daemons + "/" + kHostile + ".plist", refused + "No such file or directory (os error 2)", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The daemon is loaded again for each case.
    test::change_sim_state(sim.path(), [](Json& s) { s["launchd_jobs"][0]["loaded"] = true; });
    std::filesystem::remove(sim.path() + "/calls.jsonl");
    auto fix = run_cli_in_sim("active-vpn", sim.path(),
                              {"invoke", "apply_fix", to_text(Json{{"fixId", "disable_agent"}, {"arg", c.path}})});
    ASSERT_EQ(0, fix.exit_status) << fix.err;
    EXPECT_EQ(c.detail, fix.answer()["detail"]);
    EXPECT_EQ(c.calls, calls_of(sim.path(), {"plutil", "launchctl"}));

    // The stop-all: the same daemon as a stop job of its one batch.
    test::change_sim_state(sim.path(), [](Json& s) { s["launchd_jobs"][0]["loaded"] = true; });
    std::filesystem::remove(sim.path() + "/calls.jsonl");
    Json args = {{"daemonPaths", {c.path}}, {"pids", Json::array()}, {"serviceIds", Json::array()}};
    auto stop = run_cli_in_sim("active-vpn", sim.path(), {"invoke", "stop_all_vpn_and_restore", to_text(args)});
    ASSERT_EQ(0, stop.exit_status) << stop.err;
    // Its plan also reads how launchd has the daemon, for undo.
    std::vector<std::string> stop_calls = calls_of(sim.path(), {"plutil", "launchctl"});
    std::erase_if(stop_calls, [](const std::string& call) { return call.starts_with("launchctl print"); });
    EXPECT_EQ(c.calls, stop_calls);
    const std::string summary = stop.answer()["stop"]["detail"];
    if (c.calls.empty()) {
      EXPECT_NE(std::string::npos, summary.find(": FAIL (" + c.detail + ")")) << summary;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(sim.path() + "/pwned"));
}

TEST(RootTargets, DaemonProcessNames) {
  TempDir dir;
  std::string scenario = test::patched_scenario("active-vpn", dir.path(), [](Json& s) {
    s["processes"].push_back({{"pid", 820}, {"user", "root"}, {"command", "/usr/local/bin/wireguard-go"}});
    s["processes"].push_back({{"pid", 821}, {"user", "root"}, {"command", "/usr/local/bin/wireguard-go-helper"}});
    s["processes"].push_back({{"pid", 822}, {"user", "root"},
                              {"command", "/Library/PrivilegedHelperTools/com.example.vpn-privileged-helper"}});
    s["processes"].push_back({{"pid", 823}, {"user", "me"}, {"command", "./Example Application"}});
  });
  struct Case {
    std::string name;
    std::vector<std::string> killed;  // by root, in listing order
  };
  const std::vector<Case> cases = {
      // Never a pattern: these once ended WindowServer, or every process.
      {"Server", {}},
      {".", {}},
      {".*", {}},
      {"wireguard", {}},
      {"wireguard-go ", {}},
      {"/usr/local/bin/wireguard-go", {}},
      {kHostile, {}},
      // Exactly the program's name, every process that has it.
      {"wireguard-go", {"813", "820"}},
      // Longer than the 16 characters pkill -x would compare.
      {"com.example.vpn-privileged-helper", {"822"}},
      {"Example Application", {"823"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir sim;
    auto r = run_cli_in_sim(scenario, sim.path(),
                            {"invoke", "restore_network", to_text(Json{{"daemonProcessName", c.name}})});
    ASSERT_EQ(0, r.exit_status) << r.err;
    Json step = steps_by_id(r.answer())["kill_daemon"];
    std::vector<std::string> expected = {"ps -axo pid=,comm="};
    for (const std::string& pid : c.killed) {
      expected.push_back("ps -p " + pid + " -o comm= (root)");
      expected.push_back("kill -9 " + pid + " (root)");
    }
    EXPECT_EQ(expected, calls_of(sim.path(), {"ps", "kill", "pkill"}));
    EXPECT_EQ(!c.killed.empty(), step["ok"]) << step;
    if (c.killed.empty()) {
      EXPECT_EQ("no process named " + c.name, step["detail"]);
    }
    EXPECT_EQ("Завершение процесса «" + c.name + "»", step["label"]);
  }
}

TEST(RootTargets, InterfaceNames) {
  TempDir dir, sim;
  // What ifconfig -l might list: only utun with digits enters the batch.
  const std::vector<std::string> listed = {"lo0",   "en0",   "utun0", "utun1",        "utun2", "utun3",
                                           "utun4", "utun5", "utun6", "utun7",        "utunx", "utun",
                                           "xutun1", "utun-1", "utun٣", "utun3;reboot", "utun10$(touch)"};
  std::string scenario = test::patched_scenario("vpn-leftovers", dir.path(), [&](Json& s) {
    s["interfaces"] = Json::array();
    for (const std::string& name : listed) s["interfaces"].push_back(name);
  });
  auto r = run_cli_in_sim(scenario, sim.path(), {"invoke", "restore_network"});
  ASSERT_EQ(0, r.exit_status) << r.err;
  std::vector<std::string> destroyed, expected;
  for (const Json& s : r.answer()) {
    const std::string id = s["id"];
    if (id.starts_with("utun_destroy:")) destroyed.push_back(id.substr(13));
  }
  for (int i = 0; i < 8; ++i) expected.push_back("utun" + std::to_string(i));
  EXPECT_EQ(expected, destroyed);
  std::vector<std::string> root_calls;
  for (const std::string& name : expected) root_calls.push_back("ifconfig " + name + " destroy (root)");
  // The listings ran as the user; root only destroys.
  std::vector<std::string> seen;
  for (const std::string& call : calls_of(sim.path(), {"ifconfig"})) {
    if (call.ends_with(" (root)")) seen.push_back(call);
  }
  EXPECT_EQ(root_calls, seen);
  EXPECT_FALSE(std::filesystem::exists(sim.path() + "/pwned"));
}

TEST(RootTargets, DeeplyNestedRequests) {
  TempDir sim;
  auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  struct Case {
    size_t depth;  // of the whole request, the request object being level 1
    std::string reply;
  };
  const std::string malformed = R"("ok":false,"error":"malformed request: nested deeper than 64 levels"})";
  const Case cases[] = {
      {64, R"({"id":1,"ok":true,"value":"1.0.0"})"},
      {65, R"({"id":1,)" + malformed},
      {256, R"({"id":1,)" + malformed},
      // Too deep even to read its id back: answered all the same.
      {257, R"({"id":null,)" + malformed},
      {200000, R"({"id":null,)" + malformed},
  };
  std::string input;
  for (const Case& c : cases) {
    input += R"({"id":1,"cmd":"app_version","args":{"x":)" + nested(c.depth - 2) + "}}\n";
  }
  input += R"({"id":2,"cmd":"app_version"})" "\n";
  ASSERT_TRUE(write_file(sim.path() + "-requests", {input}).has_value());
  auto r = test::run_in_sim("clean", sim.path(),
                            {"sh", "-c", "exec \"$0\" serve --stdio < \"$1\"", test::cli_path(), sim.path() + "-requests"});
  std::filesystem::remove(sim.path() + "-requests");
  ASSERT_EQ(0, r.exit_status) << r.err;
  std::vector<std::string> lines = split_lines(r.out);
  ASSERT_EQ(std::size(cases) + 1, lines.size());
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].reply, lines[i]) << cases[i].depth;
  EXPECT_EQ(R"({"id":2,"ok":true,"value":"1.0.0"})", lines.back());  // the server went on

  // As deep as one command-line argument can carry.
  auto invoked = run_cli_in_sim("clean", sim.path(), {"invoke", "app_version", nested(60000)});
  EXPECT_EQ(2, invoked.exit_status);
  EXPECT_EQ("invalid JSON arguments: nested deeper than 63 levels\n", invoked.err);
}

TEST(Bounds, AHangingRepairStepTimesOut) {
  TempDir sim;
  // networksetup prints, then never ends: the listing is cut at the
  // read-only limit, each repair step at the repair limit.
  auto r = run_cli_in_sim("vpn-leftovers", sim.path(), {"invoke", "restore_network"},
                          {"MEDIC_SIM_FAULT=hang", "MEDIC_SIM_FAULT_TOOLS=networksetup",
                           "KORVEL_MEDIC_TOOL_TIMEOUT=1", "KORVEL_MEDIC_REPAIR_TIMEOUT=1"});
  ASSERT_EQ(0, r.exit_status) << r.err;
  size_t user_steps = 0;
  for (const Json& s : r.answer()) {
    const std::string id = s["id"];
    if (id != "dns_reset" && id != "proxy_reset") continue;
    ++user_steps;
    EXPECT_EQ(false, s["ok"]) << s;
    EXPECT_EQ("timed out", s["detail"]) << s;
    EXPECT_EQ("timed_out", s["detail_code"]) << s;
  }
  EXPECT_EQ(6u, user_steps);  // three services, two steps each
  EXPECT_EQ(true, steps_by_id(r.answer())["route_a"]["ok"]);  // the batch still ran
}

TEST(Bounds, PropertyListReadsAreBounded) {
  TempDir sim;
  ASSERT_EQ(0, run_cli_in_sim("active-vpn", sim.path(), {"invoke", "app_version"}).exit_status);
  const std::string fifo = sim.path() + "/home/Library/LaunchAgents/x.plist";
  ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0644));

  // A FIFO is never opened: plutil would wait on it for ever.
  std::filesystem::remove(sim.path() + "/calls.jsonl");
  auto fix = run_cli_in_sim("active-vpn", sim.path(),
                            {"invoke", "apply_fix", to_text(Json{{"fixId", "disable_agent"}, {"arg", fifo}})});
  ASSERT_EQ(0, fix.exit_status) << fix.err;
  EXPECT_EQ(std::vector<std::string>{"launchctl bootout gui/" + std::to_string(getuid()) + " " + fifo},
            calls_of(sim.path(), {"plutil", "launchctl"}));
  auto audit = run_cli_in_sim("active-vpn", sim.path(), {"invoke", "check_security"});
  ASSERT_EQ(0, audit.exit_status) << audit.err;
  Json item;
  const Json report = audit.answer();
  for (const Json& i : report["persistence_items"]) {
    if (i["path"] == fifo) item = i;
  }
  EXPECT_EQ(Json({{"path", fifo}, {"location", "user"}, {"signed", nullptr}, {"program", nullptr}}), item);
  for (const std::string& call : calls_of(sim.path(), {"plutil"})) EXPECT_EQ(std::string::npos, call.find(fifo));

  // A plutil that hangs ends at the read-only limit; the unload goes on.
  const std::string daemon = sim.path() + "/sysroot/Library/LaunchDaemons/com.wireguard.wg0.plist";
  auto hung = run_cli_in_sim("active-vpn", sim.path(),
                             {"invoke", "apply_fix", to_text(Json{{"fixId", "disable_agent"}, {"arg", daemon}})},
                             {"MEDIC_SIM_FAULT=hang", "MEDIC_SIM_FAULT_TOOLS=plutil", "KORVEL_MEDIC_TOOL_TIMEOUT=1"});
  ASSERT_EQ(0, hung.exit_status) << hung.err;
  EXPECT_EQ(Json({{"ok", true}, {"detail", "выгружен немедленно"}, {"detail_code", "unloaded_now"}}), hung.answer());
}

TEST(Bounds, ANulByteNeverReachesTheAdministratorShell) {
  TempDir sim;
  const std::string id("D1B3A1A6\0; reboot", 17);
  Json args = {{"daemonPaths", Json::array()}, {"pids", Json::array()}, {"serviceIds", {id}}};
  auto r = run_cli_in_sim("active-vpn", sim.path(), {"invoke", "stop_all_vpn_and_restore", to_text(args)});
  ASSERT_EQ(0, r.exit_status) << r.err;
  // Neither the user's stop nor a batch job ran for it; the restore's jobs
  // did. scutil only read the resolvers, for the undo record.
  for (const std::string& call : calls_of(sim.path(), {"scutil"})) EXPECT_EQ("scutil --dns", call);
  EXPECT_EQ(Json::array({id}), r.answer()["stop"]["failed_ids"][0].is_string() ? Json::array({id}) : Json());
  EXPECT_EQ("service:" + id, r.answer()["stop"]["failed_ids"][0]);
  EXPECT_EQ(1u, calls_of(sim.path(), {"osascript"}).size());
  EXPECT_EQ(true, steps_by_id(r.answer()["restore"])["route_a"]["ok"]);
}

}  // namespace
}  // namespace medic
