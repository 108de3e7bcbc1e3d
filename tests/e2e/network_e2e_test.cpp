// The network probe end to end: the CLI on the simulated Mac.
#include <gtest/gtest.h>

#include "core/paths.h"
#include "support.h"

namespace medic {
namespace {

using test::run_cli_in_sim;
using test::TempDir;

TEST(DiagnoseNetwork, CleanMacIsHealthy) {
  TempDir sim;
  auto r = run_cli_in_sim("clean", sim.path(), {"invoke", "diagnose_network"});
  ASSERT_EQ(0, r.exit_status) << r.err;
  EXPECT_EQ(
      R"x({"dns_servers":["192.168.1.1"],"utun_interfaces":[],"suspicious_routes":[],"pf_anchors":[],"vpn_processes":[],"system_extensions":["0 extension(s)"],"proxies":[],"healthy":true,"pf_readable":false,"connected_services":[],)x"
      R"x("routes":[],"processes":[],"extensions":[],"connections":[],"dns_server_apps":[null],"proxy_settings":[],"incomplete":[],"resolver_files":[],"dead_tunnel_resolvers":[]})x"
      "\n",
      r.out);
  auto log = test::action_log(sim.path());
  ASSERT_EQ(1u, log.size());
  EXPECT_EQ(R"({"dns_count":1,"healthy":true,"suspicious_routes":[],"utun_count":0})",
            to_text(log[0]["detail"]));
}

// A quit Tailscale's search file is a leftover; a developer's dnsmasq rule
// is listed as the user's own; a crashed VPN's per-domain resolver, bound
// to a tunnel that is gone, is found in scutil --dns.
TEST(DiagnoseNetwork, ResolverFilesAndWhoLeftThem) {
  TempDir sim;
  auto r = run_cli_in_sim("dns-leftovers", sim.path(), {"invoke", "diagnose_network"});
  ASSERT_EQ(0, r.exit_status) << r.err;
  const Json files = r.answer()["resolver_files"];
  ASSERT_EQ(2u, files.size()) << files;
  EXPECT_EQ("search.tailscale", files[0]["name"]);
  EXPECT_EQ("tailscaled", files[0]["added_by"]);
  EXPECT_EQ("Tailscale", files[0]["vpn_app"]);  // the catalogue's name for it
  EXPECT_EQ(nullptr, files[1]["vpn_app"]);
  EXPECT_EQ(true, files[0]["leftover"]);
  EXPECT_EQ(Json::array({"drake-halosaur.ts.net"}), files[0]["search"]);
  EXPECT_EQ("test", files[1]["name"]);
  EXPECT_EQ(false, files[1]["leftover"]);
  EXPECT_EQ(35353, files[1]["port"]);
  EXPECT_EQ(Json::parse(R"([{"interface":"utun6","domains":["corp.example"],"nameservers":["10.8.0.1"]}])"),
            r.answer()["dead_tunnel_resolvers"]);
}

// Each record says which app it came from, or nothing when nothing shows
// it: WireGuard documents no tunnel range, so its routes stay unnamed.
TEST(DiagnoseNetwork, RecordsNameTheirApp) {
  const struct {
    const char* scenario;
    std::optional<std::string> app;
    std::vector<const char*> lists;
  } cases[] = {{"active-vpn", "WireGuard", {"processes", "extensions", "connections"}},
               {"vpn-leftovers", std::nullopt, {"routes", "processes", "extensions", "connections"}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scenario);
    TempDir sim;
    auto r = run_cli_in_sim(c.scenario, sim.path(), {"invoke", "diagnose_network"});
    ASSERT_EQ(0, r.exit_status) << r.err;
    const Json want = c.app ? Json(*c.app) : Json(nullptr);
    const Json answer = r.answer();
    size_t named = 0;
    for (const char* list : c.lists) {
      for (const Json& record : answer[list]) {
        EXPECT_EQ(want, record["vpn_app"]) << list << " " << record;
        ++named;
      }
    }
    EXPECT_GT(named, 0u);
  }
}

TEST(DiagnoseNetwork, LeftoversAreFound) {
  TempDir sim;
  auto r = run_cli_in_sim("vpn-leftovers", sim.path(), {"invoke", "diagnose_network"});
  ASSERT_EQ(0, r.exit_status) << r.err;
  Json state = r.answer();
  EXPECT_EQ(Json::array(), state["dns_servers"]);
  EXPECT_EQ(Json::array({"utun4", "utun5"}), state["utun_interfaces"]);
  EXPECT_EQ(Json::array({"0/1                10.64.0.1          UGScg           utun4",
                         "128.0/1            10.64.0.1          UGSc            utun4"}),
            state["suspicious_routes"]);
  EXPECT_EQ(Json::array(), state["pf_anchors"]);  // pfctl needs root; the probe runs as the user
  EXPECT_EQ(Json::array({"4242 /usr/local/bin/tun2socks"}), state["vpn_processes"]);
  EXPECT_EQ(Json::array({"Wi-Fi — SOCKS: 127.0.0.1:1080"}), state["proxies"]);
  EXPECT_EQ(false, state["healthy"]);

  auto log = test::action_log(sim.path());
  ASSERT_EQ(1u, log.size());
  const Json& record = log[0];
  EXPECT_EQ((std::vector<std::string>{"ts", "tab", "action", "detail"}),
            [&] {
              std::vector<std::string> keys;
              for (auto it = record.begin(); it != record.end(); ++it) keys.push_back(it.key());
              return keys;
            }());
  EXPECT_EQ("network", record["tab"]);
  EXPECT_EQ("diagnose", record["action"]);
  EXPECT_EQ(Json::parse(R"({"dns_count":0,"healthy":false,"suspicious_routes":[
      "0/1                10.64.0.1          UGScg           utun4",
      "128.0/1            10.64.0.1          UGSc            utun4"],"utun_count":2})"),
            record["detail"]);
  EXPECT_TRUE(record["ts"].get<std::string>().ends_with("+00:00"));
}

TEST(TypedRecords, BesideTheLinesTheyComeFrom) {
  TempDir a, b, c;
  const Json vpn = run_cli_in_sim("active-vpn", a.path(), {"invoke", "diagnose_network"}).answer();
  // One route per suspicious route, in the same order.
  ASSERT_EQ(vpn["suspicious_routes"].size(), vpn["routes"].size());
  // WireGuard documents no tunnel range: its route stays unnamed.
  EXPECT_EQ(Json({{"destination", "0/1"}, {"gateway", "10.64.0.1"}, {"interface", "utun4"}, {"family", "inet"},
                  {"vpn_app", nullptr}}),
            vpn["routes"][0]);
  ASSERT_EQ(vpn["vpn_processes"].size(), vpn["processes"].size());
  EXPECT_EQ(Json({{"pid", "813"},
                  {"program", "wireguard-go"},
                  {"path", "/usr/local/bin/wireguard-go"},
                  {"app", nullptr},
                  {"vpn_app", "WireGuard"}}),
            vpn["processes"][1]);
  // Only real extensions: no count or header line.
  ASSERT_EQ(1u, vpn["extensions"].size());
  EXPECT_EQ("com.wireguard.macos.network-extension", vpn["extensions"][0]["bundle_id"]);
  EXPECT_EQ("327YA3JNGT", vpn["extensions"][0]["team_id"]);
  EXPECT_EQ(Json({{"id", "D1B3A1A6-5B0C-4E63-9B8E-2F4F0E6C8A11"}, {"name", "WireGuard"},
                  {"kind", "VPN (com.wireguard.macos)"}, {"status", "Connected"}, {"vpn_app", "WireGuard"}}),
            vpn["connections"][0]);

  const Json leftovers = run_cli_in_sim("vpn-leftovers", b.path(), {"invoke", "diagnose_network"}).answer();
  ASSERT_EQ(leftovers["proxies"].size(), leftovers["proxy_settings"].size());
  EXPECT_EQ(Json({{"service", "Wi-Fi"}, {"kind", "socks"}, {"address", "127.0.0.1:1080"}}),
            leftovers["proxy_settings"][0]);
  TempDir d;
  const Json v6 = run_cli_in_sim("vpn-ipv6-leftovers", d.path(), {"invoke", "diagnose_network"}).answer();
  ASSERT_EQ(v6["suspicious_routes"].size(), v6["routes"].size());
  bool inet6 = false;
  for (const Json& route : v6["routes"]) inet6 = inet6 || route["family"] == "inet6";
  EXPECT_TRUE(inet6) << v6["routes"];

  const Json audit = run_cli_in_sim("active-vpn", c.path(), {"invoke", "check_security"}).answer();
  EXPECT_EQ(Json::array({{{"program", "ControlCe"}, {"pid", "488"}, {"address", "*"}, {"port", "7000"},
                         {"path", nullptr}, {"macos_service", "airplay_receiver"}}}), audit["ports"]);
  EXPECT_EQ("Connected", audit["connections"][0]["status"]);
  EXPECT_TRUE(audit["firewall_state"].is_number());
  EXPECT_TRUE(audit["gatekeeper_enabled"].is_boolean());
  const Json health = run_cli_in_sim("active-vpn", c.path(), {"invoke", "check_mac_health"}).answer();
  for (const Json& row : health["top_cpu"]) EXPECT_FALSE(row["program"].get<std::string>().empty()) << row;
}

TEST(DiagnoseNetwork, SerialAndConcurrentRunsAgree) {
  TempDir a, b;
  auto fast = run_cli_in_sim("vpn-leftovers", a.path(), {"invoke", "diagnose_network"});
  auto serial = run_cli_in_sim("vpn-leftovers", b.path(), {"invoke", "diagnose_network"},
                               {"KORVEL_MEDIC_JOBS=1"});
  ASSERT_EQ(0, fast.exit_status);
  EXPECT_EQ(fast.out, serial.out);
  auto detail = [](const std::string& dir) { return to_text(test::action_log(dir).at(0)["detail"]); };
  EXPECT_EQ(detail(a.path()), detail(b.path()));
  // Serial mode starts the tools one after another, in the documented order.
  std::vector<std::string> order;
  for (const Json& call : test::sim_calls(b.path())) order.push_back(call["argv"][0]);
  EXPECT_EQ((std::vector<std::string>{"scutil", "ifconfig", "netstat", "pfctl", "ps", "systemextensionsctl",
                                      "networksetup", "netstat", "scutil"}),
            std::vector<std::string>(order.begin(), order.begin() + 9));
  EXPECT_EQ(9u + 5u * 3u, order.size());
}

TEST(DiagnoseNetwork, BrokenToolsStillGiveARecord) {
  // Recorded answers replace the fakes: a tool that fails, one that prints
  // invalid UTF-8 and CRLF lines, and one that prints a lot.
  TempDir dir;
  std::string big(10 * 1024 * 1024, 'x');
  Json scenario = Json::parse(R"({"services":[{"name":"Wi-Fi","dhcp_dns":["1.1.1.1"]}]})");
  scenario["tool_outputs"] = Json::array({
      {{"argv", {"scutil", "--dns"}}, {"stdout", ""}, {"stderr", "scutil: boom\n"}, {"exit", 1}},
      {{"argv", {"ifconfig", "-l"}}, {"stdout", "lo0 utun7\r\n"}, {"exit", 0}},
      {{"argv", {"ps", "-Ao", "pid=,comm="}}, {"stdout", "  12 /usr/bin/wireguard-go\r\n" + big}},
  });
  std::string file = dir.file("broken.json");
  ASSERT_TRUE(write_file(file, {to_text(scenario)}).has_value());
  TempDir sim;
  auto r = run_cli_in_sim(file, sim.path(), {"invoke", "diagnose_network"});
  ASSERT_EQ(0, r.exit_status) << r.err;
  Json state = r.answer();
  EXPECT_EQ(Json::array(), state["dns_servers"]);
  EXPECT_EQ(Json::array({"utun7"}), state["utun_interfaces"]);
  EXPECT_EQ(Json::array({"12 /usr/bin/wireguard-go"}), state["vpn_processes"]);
  EXPECT_EQ(false, state["healthy"]);
}

TEST(DiagnoseNetwork, HangingToolIsCutAtTheTimeLimit) {
  TempDir sim;
  auto r = run_cli_in_sim("clean", sim.path(), {"invoke", "diagnose_network"},
                          {"MEDIC_SIM_LATENCY_MS=5000", "KORVEL_MEDIC_TOOL_TIMEOUT=1"});
  ASSERT_EQ(0, r.exit_status) << r.err;
  EXPECT_EQ(Json::array(), r.answer()["dns_servers"]);
  EXPECT_EQ(false, r.answer()["healthy"]);
}

TEST(Cli, ExitStatusesAndServe) {
  TempDir sim;
  auto rejected = run_cli_in_sim("clean", sim.path(), {"invoke", "set_consent", R"({"accepted":"true"})"});
  EXPECT_EQ(2, rejected.exit_status);
  EXPECT_EQ("command \"set_consent\": argument \"accepted\" must be a boolean, not string\n", rejected.err);
  EXPECT_EQ("", rejected.out);
  EXPECT_EQ(2, run_cli_in_sim("clean", sim.path(), {"invoke", "diagnose_network", "{bad"}).exit_status);
  EXPECT_EQ(2, run_cli_in_sim("clean", sim.path(), {"bogus"}).exit_status);
  EXPECT_EQ(0, run_cli_in_sim("clean", sim.path(), {"--help"}).exit_status);
}

}  // namespace
}  // namespace medic
