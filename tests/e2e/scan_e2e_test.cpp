// The VPN trace scan, the health check and the security audit end to end:
// the CLI on the simulated Mac, and the fakes they read against the
// recorded outputs of the real tools.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "core/paths.h"
#include "core/process.h"
#include "core/text.h"
#include "support.h"

namespace medic {
namespace {

using test::run_cli_in_sim;
using test::TempDir;
using Strings = std::vector<std::string>;

// The answer's text with the simulator's folder written as SIM.
std::string scrubbed(std::string text, const std::string& sim_dir) {
  for (size_t at; (at = text.find(sim_dir)) != std::string::npos;) text.replace(at, sim_dir.size(), "SIM");
  return text;
}

// A scenario file in `dir` from JSON text.
std::string scenario(const TempDir& dir, const Json& state) {
  std::string file = dir.file("scenario.json");
  EXPECT_TRUE(write_file(file, {to_text(state)}).has_value());
  return file;
}

Strings tools_called(const std::string& sim_dir) {
  Strings out;
  for (const Json& call : test::sim_calls(sim_dir)) {
    Strings argv = call["argv"].get<Strings>();
    std::string line = argv[0];
    for (size_t i = 1; i < argv.size() && i < 3; ++i) line += " " + argv[i];
    out.push_back(line);
  }
  return out;
}

std::string plist(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
         "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
         "<plist version=\"1.0\">\n" +
         body + "\n</plist>\n";
}

TEST(ScanVpn, ActiveVpnTracesInCategoryOrder) {
  TempDir sim;
  auto r = run_cli_in_sim("active-vpn", sim.path(), {"invoke", "scan_vpn"});
  ASSERT_EQ(0, r.exit_status) << r.err;
  // The program's own app and process never appear; Safari is no VPN.
  EXPECT_EQ(
      R"J({"traces":[)J"
      R"J({"category":"process","label":"WireGuard","detail":"/Applications/WireGuard.app/Contents/MacOS/WireGuard","pid":"812","path":null,"app":"WireGuard"},)J"
      R"J({"category":"process","label":"wireguard-go","detail":"/usr/local/bin/wireguard-go","pid":"813","path":null,"app":"WireGuard"},)J"
      R"J({"category":"process","label":"WireGuardLoginItemHelper","detail":"/Applications/WireGuard.app/Contents/Library/LoginItems/WireGuardLoginItemHelper.app/Contents/MacOS/WireGuardLoginItemHelper","pid":"815","path":null,"app":"WireGuard"},)J"
      R"J({"category":"extension","label":"WireGuardNetworkExtension","detail":"com.wireguard.macos.network-extension (1.0.16/27)","pid":null,"path":null,"app":"WireGuard"},)J"
      R"J({"category":"daemon","label":"com.wireguard.wg0.plist","detail":"SIM/sysroot/Library/LaunchDaemons/com.wireguard.wg0.plist","pid":null,"path":"SIM/sysroot/Library/LaunchDaemons/com.wireguard.wg0.plist","app":"WireGuard"},)J"
      R"J({"category":"agent","label":"com.wireguard.macos.login-item-helper.plist","detail":"SIM/home/Library/LaunchAgents/com.wireguard.macos.login-item-helper.plist","pid":null,"path":"SIM/home/Library/LaunchAgents/com.wireguard.macos.login-item-helper.plist","app":"WireGuard"},)J"
      R"J({"category":"service","label":"* (Connected)       D1B3A1A6-5B0C-4E63-9B8E-2F4F0E6C8A11 VPN (com.wireguard.macos) \"WireGuard\"                      [VPN:com.wireguard.macos]","detail":"scutil --nc","pid":null,"path":"D1B3A1A6-5B0C-4E63-9B8E-2F4F0E6C8A11",)J"
      R"J("connection":{"id":"D1B3A1A6-5B0C-4E63-9B8E-2F4F0E6C8A11","name":"WireGuard","kind":"VPN (com.wireguard.macos)","status":"Connected"},"app":"WireGuard"},)J"
      R"J({"category":"app","label":"WireGuard.app","detail":"SIM/sysroot/Applications/WireGuard.app","pid":null,"path":"SIM/sysroot/Applications/WireGuard.app","app":"WireGuard"}],)J"
      R"J("any_active":true,"incomplete":[],)J"
      // One app, running, its own clean-up first: its menu, its app (there), its command.
      R"J("apps":[{"name":"WireGuard","category":"vpn","traces":[0,1,2,3,4,5,6,7],"running":true,"own_cleanup":[)J"
      R"J({"kind":"menu","text":"Open the WireGuard menu bar icon and choose Deactivate; quitting WireGuard alone leaves an active tunnel up","path":"","command":"","present":false},)J"
      R"J({"kind":"app","text":"","path":"/Applications/WireGuard.app","command":"","present":true},)J"
      R"J({"kind":"command","text":"","path":"","command":"sudo wg-quick down <interface>","present":false}]}],)J"
      R"J("conflicts":[]})J"
      "\n",
      scrubbed(r.out, sim.path()));
  EXPECT_EQ(std::vector<Json>{}, test::action_log(sim.path()));  // the scan writes no record

  TempDir clean;
  r = run_cli_in_sim("clean", clean.path(), {"invoke", "scan_vpn"});
  ASSERT_EQ(0, r.exit_status) << r.err;
  EXPECT_EQ("{\"traces\":[],\"any_active\":false,\"incomplete\":[],\"apps\":[],\"conflicts\":[]}\n", r.out);
}

// What the catalogue does not name stays unnamed; a second VPN of macOS's
// own beside WireGuard is one conflict naming both.
TEST(ScanVpn, WhoLeftItAndTwoAtOnce) {
  TempDir left;
  auto r = run_cli_in_sim("vpn-leftovers", left.path(), {"invoke", "scan_vpn"});
  ASSERT_EQ(0, r.exit_status) << r.err;
  const Json answer = r.answer();
  for (const Json& trace : answer["traces"]) EXPECT_EQ(nullptr, trace["app"]) << trace;
  EXPECT_EQ(Json::array(), answer["apps"]);

  TempDir dir, sim;
  const std::string scenario = test::patched_scenario("active-vpn", dir.path(), [](Json& s) {
    s["nc_services"].push_back({{"id", "6A1F2C3D-1111-2222-3333-444455556666"}, {"name", "Office VPN"},
                                {"type", "IPSec"}, {"kind", "IPSec"}, {"status", "Connected"}});
  });
  r = run_cli_in_sim(scenario, sim.path(), {"invoke", "scan_vpn"});
  ASSERT_EQ(0, r.exit_status) << r.err;
  EXPECT_EQ(Json::parse(R"([{"apps":["WireGuard","Office VPN"],"kind":"two_vpns"}])"), r.answer()["conflicts"]);
}

TEST(ScanVpn, EveryTunnelOnceEveryCopyOnce) {
  struct Case {
    const char* name;
    Json state;
    Strings labels_and_pids;  // "category label pid" per trace
    bool any_active;
  };
  Json tunnels = Json::parse(R"J({
    "processes": [
      {"pid": 813, "command": "/usr/local/bin/wireguard-go"},
      {"pid": 814, "command": "/usr/local/bin/wireguard-go"},
      {"pid": 990, "command": "/Applications/Korvel VPN.app/Contents/MacOS/korvel-vpn-helper"}],
    "nc_services": [
      {"id": "D1B3A1A6-5B0C-4E63-9B8E-2F4F0E6C8A11", "name": "WireGuard", "type": "VPN (com.wireguard.macos)"},
      {"id": "D1B3A1A6-5B0C-4E63-9B8E-2F4F0E6C8A11", "name": "WireGuard", "type": "VPN (com.wireguard.macos)"}],
    "files": {"/Applications/Mullvad VPN.app/": {}, "/Applications/Setapp/Mullvad VPN.app/": {},
              "/Applications/Korvel VPN Medic.app/": {}, "/Applications/vpn.app.zip": ""}})J");
  Json helper_only = Json::parse(R"J({"processes": [
      {"pid": 990, "command": "/Applications/Korvel VPN.app/Contents/MacOS/Korvel-VPN-Helper"}]})J");
  const Case cases[] = {
      {"two tunnels of one program, a service listed twice, one app in two folders",
       tunnels,
       {"process wireguard-go 813", "process wireguard-go 814", "process korvel-vpn-helper 990",
        "service", "app Mullvad VPN.app", "app Mullvad VPN.app"},
       true},
      {"the Korvel VPN helper alone", helper_only, {"process Korvel-VPN-Helper 990"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir, sim;
    auto r = run_cli_in_sim(scenario(dir, c.state), sim.path(), {"invoke", "scan_vpn"});
    ASSERT_EQ(0, r.exit_status) << r.err;
    Json answer = r.answer();
    Strings seen;
    for (const Json& trace : answer["traces"]) {
      std::string line = trace["category"].get<std::string>();
      if (line != "service") line += " " + trace["label"].get<std::string>();
      if (trace["pid"].is_string()) line += " " + trace["pid"].get<std::string>();
      seen.push_back(line);
    }
    EXPECT_EQ(c.labels_and_pids, seen);
    EXPECT_EQ(c.any_active, answer["any_active"]);
  }
}

TEST(CheckMacHealth, ActiveVpnRecordAndLog) {
  TempDir sim;
  auto r = run_cli_in_sim("active-vpn", sim.path(), {"invoke", "check_mac_health"});
  ASSERT_EQ(0, r.exit_status) << r.err;
  Json report = r.answer();
  auto pids = [](const Json& rows) {
    Strings out;
    for (const Json& row : rows) out.push_back(row["pid"]);
    return out;
  };
  EXPECT_EQ((Strings{"155", "813", "901", "812", "402", "1", "815"}), pids(report["top_cpu"]));
  EXPECT_EQ((Strings{"155", "402", "812", "901", "813", "1", "815"}), pids(report["top_mem"]));
  EXPECT_EQ(Json::parse(R"J({"pid":"813","cpu":"2.3","mem":"0.2","command":"/usr/local/bin/wireguard-go utun4",)J"
                        R"J("program":"wireguard-go","app":null})J"),
            report["top_cpu"][1]);
  EXPECT_EQ(Json::array({"WireGuard"}), report["login_items"]);
  EXPECT_EQ(Json::array({"com.wireguard.macos.login-item-helper.plist"}), report["launch_agents_user"]);
  EXPECT_EQ(Json::array(), report["launch_agents_system"]);
  EXPECT_EQ(Json::array({"com.wireguard.wg0.plist"}), report["launch_daemons_system"]);
  EXPECT_EQ("Filesystem        Size    Used   Avail Capacity iused ifree %iused  Mounted on\n"
            "/dev/disk3s1s1   460Gi   183Gi   262Gi    42%    459k  2.2G    0%   /\n",
            report["disk_free"]);
  EXPECT_EQ(43, report["disk_used_percent"]);  // (460 - 262) / 460
  Strings keys;
  for (auto it = report.begin(); it != report.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ((Strings{"top_cpu", "top_mem", "login_items", "launch_agents_user", "launch_agents_system",
                     "launch_daemons_system", "disk_free", "disk_used_percent", "disk_size_bytes",
                     "disk_available_bytes", "incomplete"}),
            keys);

  auto log = test::action_log(sim.path());
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ("health", log[0]["tab"]);
  EXPECT_EQ("check", log[0]["action"]);
  EXPECT_EQ(
      R"J({"launch_agents_system":0,"launch_agents_user":1,"launch_daemons_system":1,"top_cpu_count":7})J",
      to_text(log[0]["detail"]));
  // One process listing serves both tables.
  EXPECT_EQ((Strings{"df -h /",
                     "osascript -e set AppleScript's text item delimiters to linefeed -e tell application \"System "
                     "Events\" to set itemNames to the name of every login item -e itemNames as text",
                     "ps aux"}),
            [&] {
              Strings calls;
              for (const Json& call : test::sim_calls(sim.path())) {
                Strings argv = call["argv"].get<Strings>();
                calls.push_back(join(argv, " "));
              }
              std::sort(calls.begin(), calls.end());
              return calls;
            }());
}

TEST(CheckSecurity, ActiveVpnRecordAndLog) {
  TempDir sim;
  auto r = run_cli_in_sim("active-vpn", sim.path(), {"invoke", "check_security"});
  ASSERT_EQ(0, r.exit_status) << r.err;
  // wg-quick is a shell script nothing signs; the login item's helper is signed.
  EXPECT_EQ(
      R"J({"persistence_items":[)J"
      R"J({"path":"SIM/home/Library/LaunchAgents/com.wireguard.macos.login-item-helper.plist","location":"user","signed":true,"program":"/Applications/WireGuard.app/Contents/Library/LoginItems/WireGuardLoginItemHelper.app/Contents/MacOS/WireGuardLoginItemHelper"},)J"
      R"J({"path":"SIM/sysroot/Library/LaunchDaemons/com.wireguard.wg0.plist","location":"system","signed":false,"program":"/usr/local/bin/wg-quick"}],)J"
      R"J("gatekeeper_status":"assessments enabled",)J"
      R"J("firewall_status":"Firewall is disabled. (State = 0)",)J"
      R"J("dns_servers":["10.64.0.1"],)J"
      R"J("public_ip":"198.51.100.23",)J"
      R"J("listening_ports":["ControlCe   488   me    9u  IPv4 0x9a070214806ecb28      0t0  TCP *:7000 (LISTEN)"],)J"
      R"J("vpn_profiles":["Available network connection services in the current set (*=enabled):","* (Connected)       D1B3A1A6-5B0C-4E63-9B8E-2F4F0E6C8A11 VPN (com.wireguard.macos) \"WireGuard\"                      [VPN:com.wireguard.macos]"],)J"
      R"J("vpn_network_services":["WireGuard"],)J"
      // The same as records: no user-name key, the service by its columns.
      R"J("ports":[{"program":"ControlCe","pid":"488","address":"*","port":"7000","path":null,"macos_service":"airplay_receiver"}],)J"
      R"J("connections":[{"id":"D1B3A1A6-5B0C-4E63-9B8E-2F4F0E6C8A11","name":"WireGuard","kind":"VPN (com.wireguard.macos)","status":"Connected"}],)J"
      R"J("firewall_state":0,"gatekeeper_enabled":true,"incomplete":[]})J"
      "\n",
      scrubbed(r.out, sim.path()));

  auto log = test::action_log(sim.path());
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ("security", log[0]["tab"]);
  EXPECT_EQ("check", log[0]["action"]);
  EXPECT_EQ(R"J({"firewall_status":"Firewall is disabled. (State = 0)","gatekeeper_status":"assessments enabled",)J"
            R"J("persistence_total":2,"persistence_unsigned":1,"vpn_profiles_count":2})J",
            to_text(log[0]["detail"]));
}

TEST(CheckSecurity, CleanMacAndItsHeaderOnlyConnectionList) {
  TempDir sim;
  auto r = run_cli_in_sim("clean", sim.path(), {"invoke", "check_security"});
  ASSERT_EQ(0, r.exit_status) << r.err;
  Json report = r.answer();
  EXPECT_EQ(1u, report["persistence_items"].size());
  EXPECT_EQ(true, report["persistence_items"][0]["signed"]);
  EXPECT_EQ("Firewall is enabled. (State = 1)", report["firewall_status"]);
  EXPECT_EQ(Json::array({"192.168.1.1"}), report["dns_servers"]);
  EXPECT_EQ("203.0.113.7", report["public_ip"]);  // the lookup's line feed is trimmed
  EXPECT_EQ(2u, report["listening_ports"].size());  // not the ESTABLISHED socket
  EXPECT_EQ(Json::array({"Available network connection services in the current set (*=enabled):"}),
            report["vpn_profiles"]);
  EXPECT_EQ(Json::array(), report["vpn_network_services"]);
  EXPECT_EQ(1, test::action_log(sim.path()).at(0)["detail"]["vpn_profiles_count"]);
}

TEST(CheckSecurity, PropertyListsThatNameNoUsableProgram) {
  TempDir dir, sim;
  Json state = Json::object();
  Json& files = state["files"];
  const std::string d = "/Library/LaunchDaemons/";
  files[d + "both.plist"] = plist(
      "<dict><key>ProgramArguments</key><array><string>/usr/bin/b</string></array>"
      "<key>Program</key><string>/usr/bin/a</string></dict>");
  files[d + "not-string.plist"] = plist(
      "<dict><key>Program</key><integer>7</integer>"
      "<key>ProgramArguments</key><array><string>/usr/bin/b</string><string>-x</string></array></dict>");
  files[d + "empty-args.plist"] = plist("<dict><key>ProgramArguments</key><array/></dict>");
  files[d + "number-first.plist"] =
      plist("<dict><key>ProgramArguments</key><array><integer>1</integer></array></dict>");
  files[d + "missing.plist"] = plist("<dict><key>Program</key><string>/opt/gone/helper</string></dict>");
  files[d + "unsigned.plist"] = plist("<dict><key>Program</key><string>/usr/local/bin/helper</string></dict>");
  files[d + "array.plist"] = plist("<array><string>/usr/bin/a</string></array>");
  files[d + "broken.plist"] = plist("<dict><key>Program</key><string>a & b</string></dict>");
  files[d + "dated.plist"] = plist(
      "<dict><key>Program</key><string>/usr/bin/a</string><key>When</key><date>2024-01-01T00:00:00Z</date></dict>");
  files[d + "relative.plist"] = plist("<dict><key>Program</key><string>usr/bin/a</string></dict>");
  for (const char* program : {"/usr/bin/a", "/usr/bin/b", "/usr/local/bin/helper"}) {
    files[program] = Json::parse(R"J({"content": "#!/bin/sh\n", "executable": true})J");
  }
  state["unsigned_programs"] = Json::array({"/usr/local/bin/helper"});
  std::string file = scenario(dir, state);
  // Set the Mac up first, then add a name that is not UTF-8 (no JSON text can carry one).
  run_cli_in_sim(file, sim.path(), {"--help"});
  ASSERT_TRUE(write_file(sim.file("sysroot/Library/LaunchDaemons/\xff.plist"), {""}).has_value());

  auto r = run_cli_in_sim(file, sim.path(), {"invoke", "check_security"});
  ASSERT_EQ(0, r.exit_status) << r.err;
  Json report = r.answer();
  std::map<std::string, std::string> items;  // file name → "signed program"
  for (const Json& item : report["persistence_items"]) {
    EXPECT_EQ("system", item["location"]);
    items[std::string(last_path_piece(item["path"].get_ref<const std::string&>()))] =
        to_text(item["signed"]) + " " + to_text(item["program"]);
  }
  EXPECT_EQ((std::map<std::string, std::string>{
                {"both.plist", "true \"/usr/bin/a\""},
                {"not-string.plist", "true \"/usr/bin/b\""},
                {"empty-args.plist", "null null"},
                {"number-first.plist", "null null"},
                {"missing.plist", "null \"/opt/gone/helper\""},
                {"unsigned.plist", "false \"/usr/local/bin/helper\""},
                {"array.plist", "null null"},
                {"broken.plist", "null null"},
                {"dated.plist", "null null"},
                // Relative to the working folder, where nothing is.
                {"relative.plist", "null \"usr/bin/a\""},
            }),
            items);
  EXPECT_EQ(R"J({"firewall_status":"Firewall is disabled. (State = 0)","gatekeeper_status":"assessments enabled",)J"
            R"J("persistence_total":10,"persistence_unsigned":1,"vpn_profiles_count":1})J",
            to_text(test::action_log(sim.path()).at(0)["detail"]));
}

TEST(CheckSecurity, HangingLookupEndsWithCurlsOwnLimit) {
  TempDir dir, sim;
  std::string file = scenario(dir, Json::parse(R"J({"curl": {"hang": true}})J"));
  auto r = run_cli_in_sim(file, sim.path(), {"invoke", "check_security"});
  ASSERT_EQ(0, r.exit_status) << r.err;
  EXPECT_EQ(nullptr, r.answer()["public_ip"]);
  Strings lookups;
  for (const Json& call : test::sim_calls(sim.path())) {
    if (call["argv"][0] == "curl") lookups.push_back(to_text(call["argv"]));
  }
  ASSERT_EQ(1u, lookups.size());
  EXPECT_TRUE(starts_with(lookups[0], R"J(["curl","-q","-s","--noproxy","*","--max-time","3","https://)J")) << lookups[0];
}

TEST(Commands, SerialAndConcurrentRunsAgree) {
  struct Case {
    const char* command;
    Strings serial_order;  // tool and first arguments, in the order started
  };
  const Case cases[] = {
      {"scan_vpn", {"ps -Ao pid=,comm=", "systemextensionsctl list", "scutil --nc list"}},
      {"check_mac_health", {"ps aux", "osascript -e set AppleScript's text item delimiters to linefeed", "df -h /"}},
      {"check_security",
       {"plutil -convert json", "plutil -convert json", "codesign -dv ", "codesign -dv ",
        "spctl --status", "socketfilterfw --getglobalstate", "scutil --dns", "curl -q -s",
        "lsof -i -P", "scutil --nc list", "networksetup -listallnetworkservices", "ps -Ao pid=,comm="}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    TempDir a, b;
    auto fast = run_cli_in_sim("active-vpn", a.path(), {"invoke", c.command});
    auto serial = run_cli_in_sim("active-vpn", b.path(), {"invoke", c.command}, {"KORVEL_MEDIC_JOBS=1"});
    ASSERT_EQ(0, fast.exit_status) << fast.err;
    ASSERT_EQ(0, serial.exit_status) << serial.err;
    EXPECT_EQ(scrubbed(fast.out, a.path()), scrubbed(serial.out, b.path()));
    auto detail = [](const std::string& dir) {
      auto log = test::action_log(dir);
      return log.empty() ? std::string() : to_text(log[0]["detail"]);
    };
    EXPECT_EQ(detail(a.path()), detail(b.path()));
    Strings order = tools_called(b.path());
    for (std::string& line : order) {
      if (starts_with(line, "codesign -dv ")) line = "codesign -dv ";  // the path differs per Mac
    }
    EXPECT_EQ(c.serial_order, order);
  }
}

// Runs shell text on a fresh simulated Mac made from `state`.
RunResult in_sim(const TempDir& dir, const Json& state, const std::string& shell) {
  return run({"env",
              {"MEDIC_SIM_BIN=" + std::string(MEDIC_SIM_BIN),
               std::string(MEDIC_SOURCE_DIR) + "/sim/run", scenario(dir, state), "--", "sh", "-c", shell},
              std::nullopt});
}

TEST(FakeTools, PrintTheRecordedLayouts) {
  struct Case {
    const char* fixture;
    const char* state;
    const char* shell;  // run on the simulated Mac; its standard output is compared
  };
  const std::string clocktrace =
      to_text(plist("<dict>\n\t<key>Label</key>\n\t<string>com.clocktrace.collector</string>\n"
                    "\t<key>ProgramArguments</key>\n\t<array>\n"
                    "\t\t<string>/Users/me/Applications/Clocktrace.app/Contents/MacOS/Clocktrace</string>\n"
                    "\t\t<string>spawn</string>\n\t\t<string>/usr/local/bin/node</string>\n"
                    "\t\t<string>/repo/packages/collector/dist/main.js</string>\n\t</array>\n"
                    "\t<key>RunAtLoad</key>\n\t<true/>\n\t<key>KeepAlive</key>\n\t<true/>\n"
                    "\t<key>EnvironmentVariables</key>\n\t<dict>\n"
                    "\t\t<key>CLOCKTRACE_DB</key>\n"
                    "\t\t<string>/Users/me/Work &amp; &lt;Play&#62;/clocktrace.db</string>\n"
                    "\t\t<key>CLOCKTRACE_HELPER</key>\n"
                    "\t\t<string>/repo/packages/helper/.build/release/clocktrace-helper</string>\n"
                    "\t</dict>\n"
                    "\t<key>StandardOutPath</key>\n\t<string>/Users/me/Library/Logs/clocktrace/collector.log</string>\n"
                    "\t<!-- the same file for both streams -->\n"
                    "\t<key>StandardErrorPath</key>\n\t<string>/Users/me/Library/Logs/clocktrace/collector.log</string>\n"
                    "\t<key>ProcessType</key>\n\t<string><![CDATA[Background]]></string>\n</dict>"));
  // An ampersand on line 11 that starts no known escape.
  const std::string autoupdate = to_text(plist(
      "<dict>\n\t<key>Label</key>\n\t<string>homebrew.mxcl.autoupdate</string>\n"
      "\t<key>ProgramArguments</key>\n\t<array>\n\t\t<string>/bin/sh</string>\n"
      "\t\t<string>-c</string>\n\t\t<string>brew update && brew upgrade</string>\n\t</array>\n</dict>"));
  const std::string plists = R"J({"files": {"/Library/LaunchAgents/c.plist": )J" + clocktrace +
                             R"J(, "/Users/you/Library/LaunchAgents/homebrew.mxcl.autoupdate.plist": )J" +
                             autoupdate + "}}";
  const Case cases[] = {
      {"spctl-status/1.txt", R"J({"gatekeeper": "disabled"})J", "spctl --status"},
      {"socketfilterfw-getglobalstate/1.txt", R"J({"firewall": 1})J",
       "$KORVEL_MEDIC_SYSROOT/usr/libexec/ApplicationFirewall/socketfilterfw --getglobalstate"},
      {"socketfilterfw-getglobalstate/3.txt", R"J({"firewall": 0})J",
       "$KORVEL_MEDIC_SYSROOT/usr/libexec/ApplicationFirewall/socketfilterfw --getglobalstate"},
      {"socketfilterfw-getglobalstate/4.txt", R"J({"firewall": 2})J",
       "$KORVEL_MEDIC_SYSROOT/usr/libexec/ApplicationFirewall/socketfilterfw --getglobalstate"},
      {"codesign-dv/1.txt",
       R"J({"files": {"/Applications/Synergy.app/": {}}, "unsigned_programs": ["Synergy.app"]})J",
       "cd $KORVEL_MEDIC_SYSROOT/Applications && codesign -dv Synergy.app 2>&1 >/dev/null"},
      {"plutil-json/1.txt", plists.c_str(), "plutil -convert json -o - /Library/LaunchAgents/c.plist"},
      {"plutil-json/3.txt", plists.c_str(),
       "plutil -convert json -o - /Users/you/Library/LaunchAgents/homebrew.mxcl.autoupdate.plist 2>&1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    TempDir dir;
    RunResult r = in_sim(dir, Json::parse(c.state), c.shell);
    ASSERT_TRUE(r.started) << r.start_error;
    EXPECT_EQ(test::read_fixture(c.fixture), r.out) << r.err;
  }
}

TEST(FakeTools, PlutilAnswersAsTheRealOneDoes) {
  struct Case {
    const char* xml;  // the file's content, or "" for no file
    const char* out;
    const char* err;  // after "/x.plist: "
    int exit;
  };
  const Case cases[] = {
      {"<plist><dict><key>a</key><real>0.5</real><key>b</key><integer>-0x10</integer>"
       "<key>c</key><false/><key>d</key><string>&#x263A;&quot;&apos;</string></dict></plist>",
       R"J({"a":0.5,"b":-16,"c":false,"d":"☺\"'"})J", "", 0},
      {"<plist><string>x</string></plist>", "", "invalid object in plist for destination format\n", 1},
      {"<plist><dict><key>d</key><data>AAEC</data></dict></plist>", "",
       "invalid object in plist for destination format\n", 1},
      {"<plist><dict><key>a</key></dict></plist>", "",
       "Property List error: Value missing for key inside <dict> at line 1 / JSON error: JSON text did "
       "not start with array or object and option to allow fragments not set.\n",
       1},
      {"<plist><dict><key>a</key><string>x</dict></plist>", "",
       "Property List error: Close tag on line 1 does not match open tag string / JSON error: JSON "
       "text did not start with array or object and option to allow fragments not set.\n",
       1},
      {"<plist><dict><key>a</key><integer>12x</integer></dict></plist>", "",
       "Property List error: Unknown character 'x' in <integer> on line 1 / JSON error: JSON text did "
       "not start with array or object and option to allow fragments not set.\n",
       1},
      {"", "",
       "file does not exist or is not readable or is not a regular file (Error "
       "Domain=NSCocoaErrorDomain Code=260 \"The file \u201cx.plist\u201d couldn\u2019t be opened "
       "because there is no such file.\")\n",
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    TempDir dir;
    Json state = Json::object();
    if (*c.xml) state["files"]["/x.plist"] = c.xml;
    RunResult r = in_sim(dir, state, "plutil -convert json -o - /x.plist");
    EXPECT_EQ(c.out, r.out);
    EXPECT_EQ(*c.err ? "/x.plist: " + std::string(c.err) : "", r.err);
    EXPECT_EQ(c.exit, r.exit_status);
  }
}

}  // namespace
}  // namespace medic
