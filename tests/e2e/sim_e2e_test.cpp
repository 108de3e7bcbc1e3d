// The simulated Mac itself: scenarios that extend others, recordings that
// answer before any fake, and scenario files it must refuse.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/paths.h"
#include "support.h"

namespace medic {
namespace {

using test::TempDir;

// A scenario file in `dir`, outside sim/scenarios/, from JSON text.
std::string scenario_file(const TempDir& dir, const std::string& json) {
  // The name is fixed, so a second call with the same `dir` targets the same path; each caller
  // therefore pairs one TempDir with one scenario. The check below is EXPECT because ASSERT can't
  // be used in a function that returns a value.
  std::string file = dir.file("scenario.json");
  EXPECT_TRUE(write_file(file, {json}).has_value());
  return file;
}

// Runs shell text on a simulated Mac set up in `sim_dir` from `scenario`.
test::CliRun on_mac(const std::string& scenario, const std::string& sim_dir, const std::string& shell) {
  // The shell reports the status of its last command, so with several commands joined by ";" an
  // earlier failure shows only in the output.
  return test::run_in_sim(scenario, sim_dir, {"sh", "-c", shell});
}

TEST(SimScenarios, ExtendsMergesObjectsReplacesArraysAndPutsItsRecordingsFirst) {
  TempDir dir, sim;
  // In a raw string the \n stays a backslash and an n, which the JSON parser then turns into a
  // newline.
  const std::string file = scenario_file(dir, R"J({
    "extends": "active-vpn",
    "curl": {"delay_ms": 5},
    "interfaces": ["lo0", "en0"],
    "files": {"/usr/local/bin/extra": "x"},
    "tool_outputs": [{"argv": ["df", "-h", "/"], "stdout": "mine\n"}]})J");
  test::CliRun r = on_mac(file, sim.path(), "df -h /; lsof -i -P -n | head -n 1; ifconfig -l");
  ASSERT_EQ(0, r.exit_status) << r.err;
  // The extension's df first; the base's lsof after it; the array replaced.
  EXPECT_EQ("mine\nCOMMAND     PID USER    FD  TYPE             DEVICE SIZE/OFF NODE NAME\nlo0 en0\n", r.out);

  // Reads what the run left in the simulator's directory, so the checks below see the merged
  // scenario and not just its effects on tool output.
  const Json state = test::sim_state(sim.path());
  EXPECT_FALSE(state.contains("extends"));
  // The whole object is compared, so a lost base key, a lost extension key or a stray one would
  // each fail.
  EXPECT_EQ(Json::parse(R"J({"stdout": "198.51.100.23\n", "delay_ms": 5})J"), state["curl"]);  // key by key
  EXPECT_EQ(Json::parse(R"J({"argv": ["df", "-h", "/"], "stdout": "mine\n"})J"), state["tool_outputs"][0]);
  EXPECT_EQ(6u, state["tool_outputs"].size());  // one of its own, the base's five
  EXPECT_EQ("com.wireguard.wg0", state["launchd_jobs"][0]["label"]);  // what it left alone
  // Both files lists were laid out: the base's and the extension's.
  EXPECT_TRUE(std::filesystem::exists(sim.path() + "/sysroot/usr/local/bin/extra"));
  EXPECT_TRUE(std::filesystem::exists(sim.path() + "/sysroot/usr/local/bin/wg-quick"));
}

TEST(SimScenarios, ExtensionsChainDownToTheBase) {
  // cancelled-prompt extends vpn-leftovers, which extends plain-mac.
  TempDir dir, sim;
  const std::string file = scenario_file(dir, R"J({"extends": "cancelled-prompt", "firewall": 2})J");
  // `tail` drops the heading of df, leaving the volume's row to compare.
  test::CliRun r = on_mac(file, sim.path(), "systemextensionsctl list; df -h / | tail -n 1");
  ASSERT_EQ(0, r.exit_status) << r.err;
  EXPECT_EQ("0 extension(s)\n/dev/disk3s1s1   228Gi    11Gi    19Gi    37%    459k  2.2G    0%   /\n", r.out);
  const Json state = test::sim_state(sim.path());
  EXPECT_EQ("cancel", state["prompt"]);
  EXPECT_EQ(2, state["firewall"]);
  EXPECT_EQ("Wi-Fi", state["services"][0]["name"]);
}

TEST(SimReplay, ToolsNoRepairChangesAnswerFromRecordingsVerbatim) {
  struct Case {
    const char* fixture;
    Json argv;
  };
  const Case cases[] = {
      {"df-h/4.txt", {"df", "-h", "/"}},
      {"lsof-i-P-n/1.txt", {"lsof", "-i", "-P", "-n"}},
      {"lsof-i-P-n/3.txt", {"lsof", "-i", "-P", "-n"}},  // an escaped space
      {"systemextensionsctl-list/1.txt", {"systemextensionsctl", "list"}},  // tabs
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    TempDir dir, sim;
    // Json::array makes the single recording a one-element list. The fixture's bytes go through
    // JSON escaping and back, which tabs and backslashes must survive.
    Json scenario = {{"tool_outputs", Json::array({{{"argv", c.argv}, {"stdout", test::read_fixture(c.fixture)}}})}};
    std::string command;
    // Words are joined without quoting, so this suits only arguments free of spaces and shell
    // characters. The trailing space is harmless.
    for (const Json& word : c.argv) command += word.get<std::string>() + " ";
    test::CliRun r = on_mac(scenario_file(dir, to_text(scenario)), sim.path(), command);
    EXPECT_EQ(test::read_fixture(c.fixture), r.out);
    EXPECT_EQ(0, r.exit_status);
  }

  // Without a recording such a tool says so, and the call is still recorded.
  TempDir dir, sim;
  // An empty object is a valid scenario: the failure comes from df, not from setup.
  test::CliRun r = on_mac(scenario_file(dir, "{}"), sim.path(), "df -h /");
  EXPECT_EQ(70, r.exit_status);
  EXPECT_EQ("", r.out);
  EXPECT_EQ("korvel-sim: no recorded output of [\"df\",\"-h\",\"/\"] in this scenario\n", r.err);
  // Comparing the whole list also shows that the `sh` wrapping the command isn't recorded as a
  // call.
  EXPECT_EQ(std::vector<Json>{Json::parse(R"J({"argv": ["df", "-h", "/"]})J")}, test::sim_calls(sim.path()));
}

TEST(SimFakes, PrintWhatARealMacPrints) {
  struct Case {
    const char* fixture;
    size_t lines;  // compared from the start; 0: all
    std::string command;
    Json state;
  };
  const Json system_default = {{"destination", "default"}, {"flags", "UGcIg"}};
  Json routes6 = Json::array();
  // Each pass appends a copy of the shared default route, then fills in its own interface: the
  // first gets gateway "fe80::%utun0" and netif "utun0".
  for (const char* utun : {"utun0", "utun1", "utun2", "utun3"}) {
    routes6.push_back(system_default);
    routes6.back()["gateway"] = std::string("fe80::%") + utun;
    routes6.back()["netif"] = utun;
  }
  routes6.push_back({{"destination", "::1"}, {"gateway", "::1"}, {"flags", "UHL"}, {"netif", "lo0"}});
  // The netstat case stops at nine lines: macOS prints four lines of heading, and the five routes
  // built above follow them.
  const Case cases[] = {
      {"route-get-default/6.txt", 0, "route -n get default",
       {{"routes", {{{"destination", "default"}, {"gateway", "10.33.79.254"}, {"netif", "en0"}}}}}},
      {"netstat-rn-inet6/2.txt", 9, "netstat -rn -f inet6", {{"routes6", routes6}}},
      {"scutil-proxy/1.txt", 0, "scutil --proxy", {{"services", {{{"name", "Wi-Fi"}}}}}},
      {"captive/1.txt", 0, "curl -s --max-time 5 http://captive.apple.com/hotspot-detect.html", Json::object()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    TempDir dir, sim;
    test::CliRun r = on_mac(scenario_file(dir, to_text(c.state)), sim.path(), c.command);
    EXPECT_EQ(0, r.exit_status) << r.err;
    std::string expected = test::read_fixture(c.fixture);
    // Cuts the recording just after its c.lines-th newline. The shorter size also ends the loop,
    // since `at` then reaches it. With 0 the body never runs and the whole text stays. Only the
    // expected side is cut, so the fake must print exactly those lines.
    for (size_t at = 0, n = 0; c.lines && at < expected.size(); ++at) {
      if (expected[at] == '\n' && ++n == c.lines) expected.resize(at + 1);
    }
    EXPECT_EQ(expected, r.out);
  }
}

TEST(SimFakes, MacOsOwnTunnelsOutliveEveryDestroy) {
  TempDir sim;
  // The export lets both ifconfig calls see the variable. `echo $?` prints the status of the first
  // destroy, the leading 1 in the expected output; the second succeeds silently, so utun4 is
  // missing from the list while utun0 stays.
  test::CliRun r = on_mac("vpn-ipv6-leftovers", sim.path(),
                          "export MEDIC_SIM_AS_ROOT=1; ifconfig utun0 destroy; echo $?; ifconfig utun4 destroy; ifconfig -l");
  EXPECT_EQ("1\nlo0 gif0 stf0 anpi0 en0 en1 en2 ap1 awdl0 llw0 bridge0 utun0 utun1 utun2 utun3 utun5\n", r.out);
  EXPECT_EQ("ifconfig: SIOCIFDESTROY: Invalid argument\n", r.err);
}

TEST(SimScenarios, BrokenScenariosAreRefusedAtSetup) {
  const std::string scenarios = std::string(MEDIC_SOURCE_DIR) + "/sim/scenarios";
  struct Case {
    const char* json;
    std::string err;  // after "korvel-sim: scenario FILE"
  };
  // "../scenarios/clean" leads back into the scenarios directory yet is refused, so "extends"
  // takes a plain name, not a path. In the last case the exit status is a string where a number is
  // needed.
  const Case cases[] = {
      {"[1]", " is not a JSON object"},
      {"{\"a\": ", " is not a JSON object: "},
      {R"({"extends": "no-such"})", ": \"extends\" names no scenario of " + scenarios + ": \"no-such\""},
      {R"({"extends": "../scenarios/clean"})",
       ": \"extends\" names no scenario of " + scenarios + ": \"../scenarios/clean\""},
      {R"({"extends": 3})", ": \"extends\" names no scenario of " + scenarios + ": 3"},
      {R"({"files": ["/x"]})", ": \"files\" must be an object of paths"},
      {R"({"tool_outputs": {}})", ": \"tool_outputs\" must be an array"},
      {R"({"tool_outputs": [{"stdout": "x"}]})", ": each of \"tool_outputs\" is"},
      {R"({"tool_outputs": [{"argv": ["df"], "exit": "1"}]})", ": each of \"tool_outputs\" is"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    TempDir dir, sim;
    const std::string file = scenario_file(dir, c.json);
    // `true` would exit with 0, so a status of 70 shows that setup stopped the run.
    test::CliRun r = on_mac(file, sim.path(), "true");
    EXPECT_EQ(70, r.exit_status);
    const std::string expected = "korvel-sim: scenario " + file + c.err;
    // Only the start is compared, leaving the parser's own wording and the rest of the longer
    // messages free to change. A shorter message simply fails the comparison, as substr from 0
    // can't throw.
    EXPECT_EQ(expected, r.err.substr(0, expected.size())) << r.err;
    // A refused scenario must leave no state behind that a later run in the same directory could
    // pick up.
    EXPECT_FALSE(std::filesystem::exists(sim.path() + "/state.json"));
  }
}

}  // namespace
}  // namespace medic
