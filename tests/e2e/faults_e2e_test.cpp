// Faults end to end: tools that are missing, hang, die, flood or print bad
// bytes, an administrator batch cut short, and state files that cannot be
// written. Every command must still answer, and no state file may be left
// broken.
#include <gtest/gtest.h>
#include <functional>
#include <filesystem>
#include <unistd.h>
#include <sys/stat.h>


#include "core/paths.h"
#include "core/text.h"
#include "admin_batch.h"
#include "support.h"

namespace medic {
namespace {

using test::run_cli_in_sim;
using test::TempDir;

struct Request {
  std::string command;
  Json args;
};

// Every command that starts tools, with arguments that make it do real work
// on the active-vpn Mac in `sim_dir`.
std::vector<Request> tool_commands(const std::string& sim_dir) {
  const std::string daemon = sim_dir + "/sysroot/Library/LaunchDaemons/com.wireguard.wg0.plist";
  const std::string agent =
      sim_dir + "/home/Library/LaunchAgents/com.wireguard.macos.login-item-helper.plist";
  const std::string service = "D1B3A1A6-5B0C-4E63-9B8E-2F4F0E6C8A11";
  auto fix = [](const char* id, const std::string& arg) {
    return Request{"apply_fix", {{"fixId", id}, {"arg", arg}}};
  };
  return {
      {"diagnose_network", Json::object()},
      {"scan_vpn", Json::object()},
      {"check_mac_health", Json::object()},
      {"check_security", Json::object()},
      {"save_snapshot", Json::object()},
      {"restore_network", {{"daemonProcessName", "wireguard-go"}}},
      {"stop_all_vpn_and_restore",
       {{"daemonPaths", {daemon, agent}}, {"pids", {"812", "813"}}, {"serviceIds", {service}}}},
      fix("kill_pid", "815"),
      fix("disable_agent", daemon),
      fix("disable_agent", agent),
      fix("disconnect_vpn", service),
      fix("reveal", daemon),
      fix("flush_dns", ""),
      fix("firewall_on", ""),
      fix("gatekeeper_on", ""),
      fix("open_settings", "x-apple.systempreferences:com.apple.LoginItems-Settings.extension"),
  };
}

bool is_read_only(const std::string& command) {
  return command != "restore_network" && command != "stop_all_vpn_and_restore" &&
         command != "apply_fix";
}

// The answer with what differs between two copies of the same Mac (their
// folder, the restore point's time) left out.
std::string comparable(const Json& answer, const std::string& sim_dir) {
  Json out = answer;
  if (out.is_object()) out.erase("taken_at");
  return test::replace_all(to_text(out), sim_dir, "SIM");
}

// Steps as the repairs report them: every one with its four fields.
void expect_steps(const Json& steps) {
  ASSERT_TRUE(steps.is_array());
  EXPECT_FALSE(steps.empty());
  for (const Json& step : steps) {
    EXPECT_TRUE(step["id"].is_string() && step["label"].is_string() && step["ok"].is_boolean() &&
                step["detail"].is_string())
        << to_text(step).substr(0, 200);
  }
}

// Every line of the action log is a whole record.
// The answers of `serve --stdio` on the Mac in `sim_dir` to one request a
// line, parsed; a server that hangs fails here instead of stalling the suite.
std::vector<Json> served(const std::string& sim_dir, const std::vector<std::string>& requests) {
  const std::string file = sim_dir + "-requests";
  EXPECT_TRUE(write_file(file, {join(requests, "\n") + "\n"}).has_value());
  auto r = test::run_in_sim("clean", sim_dir,
                            {"sh", "-c", "exec /usr/bin/timeout 60 \"$0\" serve --stdio < \"$1\"", test::cli_path(), file});
  std::filesystem::remove(file);
  EXPECT_EQ(0, r.exit_status) << r.err;
  std::vector<Json> answers;
  for (const std::string& line : split_lines(r.out)) {
    Result<Json> parsed = parse_json(line);
    answers.push_back(parsed ? *parsed : Json(line));
  }
  return answers;
}

void expect_intact_log(const std::string& sim_dir) {
  test::expect_whole_records(sim_dir + "/home/Library/Logs/NetworkMedic/log.jsonl");
}

TEST(Faults, ToolsThatHangOrDieCountAsHavingPrintedWhatTheyPrinted) {
  // The fakes print their whole answer first, so a read-only command must
  // answer exactly as on a sound Mac.
  for (const char* fault : {"hang", "signal"}) {
    for (const Request& request : tool_commands("")) {
      if (!is_read_only(request.command)) continue;
      SCOPED_TRACE(std::string(fault) + " " + request.command);
      TempDir sound_dir, faulty_dir;
      auto sound = run_cli_in_sim("active-vpn", sound_dir.path(),
                                  {"invoke", request.command, to_text(request.args)});
      auto faulty = run_cli_in_sim("active-vpn", faulty_dir.path(),
                                   {"invoke", request.command, to_text(request.args)},
                                   {std::string("MEDIC_SIM_FAULT=") + fault, "KORVEL_MEDIC_TOOL_TIMEOUT=1"});
      ASSERT_EQ(0, sound.exit_status) << sound.err;
      ASSERT_EQ(0, faulty.exit_status) << faulty.err;
      Json sound_answer = sound.answer();
      if (request.command == "check_security") {
        // A dead plutil or codesign leaves a launch job's program and
        // signature unknown.
        for (Json& item : sound_answer["persistence_items"]) {
          item["signed"] = nullptr;
          item["program"] = nullptr;
        }
      }
      std::string expected = comparable(sound_answer, sound_dir.path());
      EXPECT_EQ(expected, comparable(faulty.answer(), faulty_dir.path()));
    }
  }
}

// Every command on a Mac whose tools all show `fault`.
void every_command_answers(const std::string& fault) {
  // Repairs have no time limit (a password prompt may be open), so a hang
  // is only tried on the read-only commands above. A flood of the service
  // listing would turn into a million-byte service name per line, each
  // repaired in turn; the repairs' flood leaves the listings alone.
  const std::string repairs_flood =
      "MEDIC_SIM_FAULT_TOOLS=osascript,dscacheutil,killall,route,pfctl,launchctl,kill,open,"
      "plutil";
  for (size_t i = 0; i < tool_commands("").size(); ++i) {
    TempDir sim;  // a fresh Mac for each command
    const Request request = tool_commands(sim.path())[i];
    SCOPED_TRACE(request.command + " " + to_text(request.args));
    std::vector<std::string> env = {"MEDIC_SIM_FAULT=" + fault};
    if (fault == "flood" && !is_read_only(request.command)) env.push_back(repairs_flood);
    auto r = run_cli_in_sim("active-vpn", sim.path(), {"invoke", request.command, to_text(request.args)},
                            env);
    ASSERT_EQ(0, r.exit_status) << r.err;
    ASSERT_EQ(1, std::count(r.out.begin(), r.out.end(), '\n'));
    const Json answer = r.answer();
    if (request.command == "apply_fix") {
      EXPECT_TRUE(answer["ok"].is_boolean() && answer["detail"].is_string()) << r.out.substr(0, 200);
    } else if (request.command == "restore_network") {
      expect_steps(answer);
    } else if (request.command == "stop_all_vpn_and_restore") {
      EXPECT_TRUE(answer["stop"]["detail"].is_string());
      expect_steps(answer["restore"]);
    } else {
      EXPECT_TRUE(answer.is_object());
    }
    expect_intact_log(sim.path());
  }
}

TEST(Faults, EveryCommandAnswersWhenToolsDieFromASignal) { every_command_answers("signal"); }
TEST(Faults, EveryCommandAnswersWhenToolsPrintTenMegabytes) { every_command_answers("flood"); }
// A tool that prints past the read-only limit is cut there, and the probe
// says which: nothing is cut silently. The others read as they were.
TEST(Faults, ACutOutputMarksItsProbeIncomplete) {
  struct Case {
    std::string command, tool;
    Json incomplete;
  };
  const Case cases[] = {
      {"diagnose_network", "netstat", Json({"netstat -rn -f inet", "netstat -rn -f inet6"})},
      {"check_security", "lsof", Json({"lsof -i -P -n"})},
      {"check_mac_health", "df", Json({"df -h /"})},
      {"scan_vpn", "scutil", Json({"scutil --nc list"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    TempDir sound_dir, flood_dir;
    const Json sound = run_cli_in_sim("active-vpn", sound_dir.path(), {"invoke", c.command}).answer();
    auto r = run_cli_in_sim("active-vpn", flood_dir.path(), {"invoke", c.command},
                            {"MEDIC_SIM_FAULT=flood", "MEDIC_SIM_FAULT_TOOLS=" + c.tool});
    ASSERT_EQ(0, r.exit_status) << r.err;
    const Json answer = r.answer();
    EXPECT_EQ(Json::array(), sound["incomplete"]);
    EXPECT_EQ(c.incomplete, answer["incomplete"]);
  }
  // What the cut tool printed before the flood is still read.
  TempDir dir;
  const Json state = run_cli_in_sim("active-vpn", dir.path(), {"invoke", "diagnose_network"},
                                    {"MEDIC_SIM_FAULT=flood", "MEDIC_SIM_FAULT_TOOLS=netstat"})
                         .answer();
  EXPECT_FALSE(state["routes"].empty());
}

TEST(Faults, EveryCommandAnswersWhenToolsPrintInvalidUtf8) { every_command_answers("badbytes"); }

TEST(Faults, AdminBatchCutShortReportsEveryJob) {
  TempDir sound_dir, cut_dir;
  Json args = {{"daemonProcessName", "tun2socks"}};
  auto sound = run_cli_in_sim("vpn-leftovers", sound_dir.path(), {"invoke", "restore_network", to_text(args)});
  auto cut = run_cli_in_sim("vpn-leftovers", cut_dir.path(), {"invoke", "restore_network", to_text(args)},
                            {"MEDIC_SIM_FAULT=cut", "MEDIC_SIM_FAULT_TOOLS=osascript"});
  ASSERT_EQ(0, cut.exit_status) << cut.err;
  const Json expected = sound.answer(), steps = cut.answer();
  ASSERT_EQ(expected.size(), steps.size());
  int missing = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(expected[i]["id"], steps[i]["id"]);
    if (steps[i]["detail"] == kMarkerNotFound) {
      EXPECT_EQ(false, steps[i]["ok"]);
      ++missing;
    } else {
      EXPECT_EQ(expected[i], steps[i]);  // the jobs that reported, and the user's own steps
    }
    if (steps[i]["id"] == "kill_daemon") {
      EXPECT_EQ(kMarkerNotFound, steps[i]["detail"]);  // the batch's last job
    }
  }
  EXPECT_GT(missing, 0);
  expect_intact_log(cut_dir.path());
}

TEST(Faults, MissingToolsStillGiveFullAnswers) {
  TempDir sim;
  auto probe = test::run_cli_in_sim("vpn-leftovers", sim.path(), {"invoke", "diagnose_network"},
                                    {"MEDIC_SIM_HIDE=netstat,networksetup,ps"});
  ASSERT_EQ(0, probe.exit_status) << probe.err;
  EXPECT_EQ(Json::array(), probe.answer()["suspicious_routes"]);
  EXPECT_EQ(Json::array(), probe.answer()["proxies"]);
  EXPECT_EQ(Json::array({"utun4", "utun5"}), probe.answer()["utun_interfaces"]);

  auto restore = test::run_cli_in_sim("vpn-leftovers", sim.path(), {"invoke", "restore_network"},
                                      {"MEDIC_SIM_HIDE=osascript,dscacheutil"});
  ASSERT_EQ(0, restore.exit_status) << restore.err;
  for (const Json& s : restore.answer()) {
    if (s["id"] == "dns_flush") {
      EXPECT_EQ(Json::parse(R"x({"id":"dns_flush","label":"Очистка кэша DNS","ok":false,"detail":"No such file or directory (os error 2)"})x"), s);
    } else if (s["id"] != "dns_reset" && s["id"] != "proxy_reset") {
      EXPECT_EQ("admin authorization failed/cancelled: No such file or directory (os error 2)", s["detail"]);
    }
  }
}

TEST(Faults, StateFilesThatCannotBeWrittenAreClearErrors) {
  // Tests run as root, so a plain file where a folder of the path should be
  // stands for a place the program may not write.
  struct Case {
    std::string home_file;
    Request request;
    int exit_status;
    std::string err;
  };
  const std::string not_a_folder = "Not a directory (os error 20)\n";
  const Case cases[] = {
      {"Library", {"set_language", {{"language", "en"}}}, 1, not_a_folder},
      {"Library", {"set_consent", {{"accepted", true}}}, 1, not_a_folder},
      {"Library", {"save_snapshot", Json::object()}, 1, not_a_folder},
      {"Documents", {"save_report", {{"section", "VPN"}, {"content", "x"}}}, 1, not_a_folder},
      // Logging never disturbs what is logged.
      {"Library", {"apply_fix", {{"fixId", "flush_dns"}}}, 0, ""},
      {"Library", {"diagnose_network", Json::object()}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request.command);
    TempDir dir, sim;
    std::string scenario = test::patched_scenario("clean", dir.path(), [&](Json& s) {
      s["home_files"] = {{c.home_file, "a file where a folder should be"}};
    });
    auto r = run_cli_in_sim(scenario, sim.path(), {"invoke", c.request.command, to_text(c.request.args)});
    EXPECT_EQ(c.exit_status, r.exit_status);
    EXPECT_EQ(c.err, r.err);
    EXPECT_EQ(c.exit_status == 0 ? 1 : 0, std::count(r.out.begin(), r.out.end(), '\n'));
    EXPECT_EQ("a file where a folder should be", read_file(sim.path() + "/home/" + c.home_file).value());
  }
}

TEST(Faults, AnActionLogThatIsNoRegularFileNeverStallsACommand) {
  const std::string log = "/home/Library/Logs/NetworkMedic/log.jsonl";
  struct Kind {
    const char* name;
    std::function<void(const std::string& sim)> make;
    size_t records;  // in a regular file at the log's place afterwards
  };
  const Kind kinds[] = {
      {"a regular file", [&](const std::string& sim) { ASSERT_TRUE(write_file(sim + log, {""}).has_value()); }, 2},
      // No reader: a blocking open would wait for one as long as the window is open.
      {"a FIFO", [&](const std::string& sim) { ASSERT_EQ(0, ::mkfifo((sim + log).c_str(), 0644)); }, 0},
      {"a link to /dev/zero", [&](const std::string& sim) { ASSERT_EQ(0, ::symlink("/dev/zero", (sim + log).c_str())); }, 0},
      {"a link to another file",
       [&](const std::string& sim) {
         ASSERT_TRUE(write_file(sim + "/elsewhere", {"kept\n"}).has_value());
         ASSERT_EQ(0, ::symlink((sim + "/elsewhere").c_str(), (sim + log).c_str()));
       },
       0},
  };
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    TempDir sim;
    ASSERT_EQ(0, run_cli_in_sim("clean", sim.path(), {"invoke", "app_version"}).exit_status);
    ASSERT_TRUE(make_dirs(sim.path() + log.substr(0, log.rfind('/'))).has_value());
    kind.make(sim.path());
    const std::vector<Json> answers = served(sim.path(), {R"({"id":1,"cmd":"plan_restore","args":{"daemonProcessName":null}})",
                                                          R"({"id":2,"cmd":"check_internet"})",
                                                          R"({"id":3,"cmd":"app_version"})"});
    ASSERT_EQ(3u, answers.size());
    for (const Json& answer : answers) EXPECT_EQ(true, answer["ok"]) << answer;
    // Only a regular file was written to; a failure to log stays silent.
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(sim.path() + log))) {
      EXPECT_EQ(kind.records, test::action_log(sim.path()).size());
    } else {
      EXPECT_EQ(0u, kind.records);
    }
    if (std::filesystem::exists(sim.path() + "/elsewhere")) {
      EXPECT_EQ("kept\n", read_file(sim.path() + "/elsewhere").value());
    }
  }
}

// Only the program's own shell texts say more with their exit status than
// "failed": a tool that exits 80 to 84 itself has failed, whatever those
// numbers mean in the program's own texts.
TEST(Faults, AToolsOwnExitStatusIsAPlainFailure) {
  for (int status : {0, 80, 81, 82, 83, 84}) {
    SCOPED_TRACE(status);
    TempDir dir, sim;
    const std::string scenario = test::patched_scenario("active-vpn", dir.path(), [&](Json& s) {
      s["gatekeeper"] = "disabled";
      if (status != 0) {
        s["tool_outputs"].insert(s["tool_outputs"].begin(), Json{{"argv", {"spctl", "--master-enable"}}, {"stdout", ""},
                                                                 {"stderr", ""}, {"exit", status}});
      }
    });
    auto r = run_cli_in_sim(scenario, sim.path(), {"invoke", "apply_fix", R"({"fixId":"gatekeeper_on"})"});
    ASSERT_EQ(0, r.exit_status) << r.err;
    EXPECT_EQ(status == 0, r.answer()["ok"]) << r.answer();
    EXPECT_FALSE(r.answer().contains("detail_code")) << r.answer();
    EXPECT_EQ(status == 0 ? "enabled" : "disabled", test::sim_state(sim.path())["gatekeeper"]);
  }
  // Undo's turning on of a daemon that was on but not loaded: launchctl's
  // own 81 is no "already on".
  for (int status : {0, 81}) {
    SCOPED_TRACE("launchctl enable " + std::to_string(status));
    TempDir dir, sim;
    const std::string scenario = test::patched_scenario("active-vpn", dir.path(), [&](Json& s) {
      s["launchd_jobs"][0]["loaded"] = false;
      if (status != 0) {
        s["tool_outputs"].insert(s["tool_outputs"].begin(), Json{{"argv", {"launchctl", "enable", "system/com.wireguard.wg0"}},
                                                                 {"stdout", ""}, {"stderr", ""}, {"exit", status}});
      }
    });
    const Json args = {{"daemonPaths", {sim.path() + "/sysroot/Library/LaunchDaemons/com.wireguard.wg0.plist"}},
                       {"pids", Json::array()},
                       {"serviceIds", Json::array()}};
    ASSERT_EQ(0, run_cli_in_sim(scenario, sim.path(), {"invoke", "stop_all_vpn_and_restore", to_text(args)}).exit_status);
    auto undo = run_cli_in_sim(scenario, sim.path(), {"invoke", "undo_last_repair"});
    ASSERT_EQ(0, undo.exit_status) << undo.err;
    bool seen = false;
    for (const Json& step : undo.answer()) {
      if (step["id"] != "job:com.wireguard.wg0") continue;
      seen = true;
      EXPECT_EQ(status == 0, step["ok"]) << step;
      EXPECT_FALSE(step.contains("detail_code")) << step;
    }
    EXPECT_TRUE(seen) << undo.answer();
  }
}

TEST(Faults, APlanSaysWhatItCouldNotRead) {
  TempDir sim;
  auto plan = test::run_cli_in_sim("vpn-leftovers", sim.path(), {"invoke", "plan_restore", "{}"},
                                   {"MEDIC_SIM_HIDE=netstat"});
  ASSERT_EQ(0, plan.exit_status) << plan.err;
  EXPECT_EQ(Json::array({"netstat -rn -f inet", "netstat -rn -f inet6"}), plan.answer()["unread"]);
  auto whole = test::run_cli_in_sim("vpn-leftovers", sim.path(), {"invoke", "plan_restore", "{}"});
  EXPECT_EQ(Json::array(), whole.answer()["unread"]);
}

TEST(Faults, StateFilesThatAreNotSmallRegularFilesNeverStallTheServer) {
  // What a state file may be made into by something else on the Mac: a FIFO
  // (an open would block), a link to an endless device, a file too large.
  struct Kind {
    const char* name;
    std::function<void(const std::string& path)> make;
  };
  const Kind kinds[] = {
      {"fifo", [](const std::string& path) { ASSERT_EQ(0, ::mkfifo(path.c_str(), 0644)); }},
      {"link to /dev/zero", [](const std::string& path) { ASSERT_EQ(0, ::symlink("/dev/zero", path.c_str())); }},
      {"over 1 MiB", [](const std::string& path) {
         ASSERT_TRUE(write_file(path, {"{\"language\":\"en\"", std::string(1 << 20, ' '), "}"}).has_value());
       }},
  };
  const std::string settings = "/home/Library/Application Support/KorvelVPNMedic/settings.json";
  const std::string point = "/home/Library/Application Support/NetworkMedic/snapshot.json";
  const std::string undo = "/home/Library/Application Support/NetworkMedic/undo.json";
  for (const std::string& file : {settings, point, undo}) {
    for (const Kind& kind : kinds) {
      SCOPED_TRACE(file + ": " + kind.name);
      TempDir sim;
      ASSERT_EQ(0, run_cli_in_sim("clean", sim.path(), {"invoke", "app_version"}).exit_status);
      ASSERT_TRUE(make_dirs(sim.path() + file.substr(0, file.rfind('/'))).has_value());
      kind.make(sim.path() + file);
      const std::vector<Json> answers =
          served(sim.path(), {R"({"id":1,"cmd":"load_settings"})", R"({"id":2,"cmd":"load_snapshot"})",
                              R"({"id":3,"cmd":"diff_snapshot"})", R"({"id":4,"cmd":"load_undo"})",
                              R"({"id":5,"cmd":"app_version"})"});
      ASSERT_EQ(5u, answers.size());
      // Anything but a small regular file is no file...
      EXPECT_EQ("ru", answers[0]["value"]["language"]);
      EXPECT_EQ(nullptr, answers[1]["value"]);
      EXPECT_EQ(false, answers[2]["value"]["has_snapshot"]);
      // ...or, where the command answers errors, its error.
      if (file == undo) {
        EXPECT_EQ(false, answers[3]["ok"]);
        EXPECT_TRUE(starts_with(answers[3]["error"].get<std::string>(), "undo.json: ")) << answers[3];
      } else {
        EXPECT_EQ(nullptr, answers[3]["value"]);
      }
      EXPECT_EQ("1.0.0", answers[4]["value"]);
    }
  }
}

}  // namespace
}  // namespace medic
