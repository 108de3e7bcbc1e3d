// The internet check end to end: the CLI on the simulated Mac, before and
// after the network restore.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>

#include "core/text.h"
#include "support.h"

namespace medic {
namespace {

using test::run_cli_in_sim;
using test::TempDir;

Json check_internet(const std::string& scenario, const std::string& sim_dir) {
  auto r = run_cli_in_sim(scenario, sim_dir, {"invoke", "check_internet"});
  EXPECT_EQ(0, r.exit_status) << r.err;
  return r.answer();
}

// The detail of the check's step `id`.
std::string detail_of(const Json& check, const std::string& id) {
  for (const Json& step : check["steps"]) {
    if (step["id"] == id) return step["detail"];
  }
  return "(no step " + id + ")";
}

TEST(CheckInternet, EachMacAsItIsConnected) {
  struct Case {
    std::string scenario;
    Json first_failure;     // null: online
    std::string http_says;  // a part of the http step's detail
  };
  const Case cases[] = {
      {"clean", nullptr, "answered"},
      // The proxy the dead VPN left answers, but what it sends goes into the dead tunnel.
      {"vpn-leftovers", "http", "no answer in time (through the SOCKS proxy 127.0.0.1:1080)"},
      {"captive-portal", "http", "login page"},
      // A tunnel its VPN still holds carries the traffic.
      {"active-vpn", nullptr, "answered"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    TempDir sim;
    Json check = check_internet(c.scenario, sim.path());
    EXPECT_EQ(c.first_failure.is_null(), check["online"]);
    EXPECT_EQ(c.first_failure, check["first_failure"]);
    EXPECT_TRUE(contains(detail_of(check, "http"), c.http_says)) << check;
  }
}

TEST(CheckInternet, NothingOutsideTalksItRound) {
  auto dead_web_proxy = [](Json& s) {
    s["services"][0]["web_proxy"] = {{"enabled", true}, {"server", "127.0.0.1"}, {"port", 3128}, {"works", false}};
  };
  struct Case {
    std::string name;
    std::function<void(Json&)> patch;
    std::vector<std::string> env;
    bool online;
  };
  const Case cases[] = {
      // A login page that says the word is still a login page.
      {"a login page saying Success",
       [](Json& s) {
         s["captive_portal"] = "<HTML><HEAD><TITLE>Success</TITLE></HEAD><BODY>Success? Sign in to the Wi-Fi</BODY></HTML>";
       },
       {}, false},
      // ~/.curlrc can neither divert the page nor choose the way out.
      {"a .curlrc that saves the page elsewhere",
       [](Json& s) { s["home_files"][".curlrc"] = "output = \"elsewhere.html\"\n"; }, {}, true},
      {"a .curlrc with a proxy", [](Json& s) { s["home_files"][".curlrc"] = "proxy = 127.0.0.1:9\n"; }, {}, true},
      // A shell's proxy variables do not reroute the direct fetch.
      {"http_proxy", [](Json&) {}, {"http_proxy=http://127.0.0.1:9"}, true},
      {"ALL_PROXY", [](Json&) {}, {"ALL_PROXY=socks5h://127.0.0.1:9"}, true},
      // A proxy left on that nothing answers is found, and NO_PROXY cannot
      // send the check round it.
      {"a dead web proxy", dead_web_proxy, {}, false},
      {"a dead web proxy and NO_PROXY", dead_web_proxy, {"NO_PROXY=*"}, false},
      {"a dead web proxy and no_proxy", dead_web_proxy, {"no_proxy=captive.apple.com"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir, sim;
    const std::string scenario = test::patched_scenario("clean", dir.path(), c.patch);
    auto r = run_cli_in_sim(scenario, sim.path(), {"invoke", "check_internet"}, c.env);
    ASSERT_EQ(0, r.exit_status) << r.err;
    EXPECT_EQ(c.online, r.answer()["online"]) << r.answer();
    // The public-IP lookup holds the same way.
    auto audit = run_cli_in_sim(scenario, sim.path(), {"invoke", "check_security"}, c.env);
    ASSERT_EQ(0, audit.exit_status) << audit.err;
    EXPECT_EQ("203.0.113.7", audit.answer()["public_ip"]) << c.name;
  }
}

TEST(CheckInternet, WhatTakesAPlainMacOffline) {
  const Json dead_ipv6 = {{"destination", "::/1"}, {"gateway", "utun9"}, {"flags", "UScg"}, {"netif", "utun9"}};
  const Json web_proxy = {{"enabled", true}, {"server", "10.0.0.9"}, {"port", 3128}};
  struct Case {
    std::string name;
    std::function<void(Json&)> patch;
    Json first_failure;
    std::string says;  // a part of that step's detail, or of http's when online
  };
  const std::vector<Case> cases = {
      {"an IPv6 half of the default route into a dead tunnel", [&](Json& s) { s["routes6"].push_back(dead_ipv6); },
       "http", "no answer in time"},
      {"the same tunnel while its VPN runs",
       [&](Json& s) {
         s["routes6"].push_back(dead_ipv6);
         s["processes"].push_back({{"pid", 77}, {"command", "/usr/local/bin/openvpn"}, {"holds", {"utun9"}}});
       },
       nullptr, "answered"},
      {"a web proxy nothing listens at", [&](Json& s) { s["services"][0]["web_proxy"] = web_proxy; }, "http",
       "no connection could be made (through the web proxy 10.0.0.9:3128)"},
      {"a web proxy that answers",
       [&](Json& s) {
         s["services"][0]["web_proxy"] = web_proxy;
         s["services"][0]["web_proxy"]["works"] = true;
       },
       nullptr, "answered (through the web proxy 10.0.0.9:3128)"},
      {"no default route", [](Json& s) { s["routes"].erase(0); }, "route", "not in table"},
      // Set on en0 alone: the Mac's own way out stays direct.
      {"a web proxy scoped to one interface",
       [](Json& s) {
         s["tool_outputs"].push_back(
             {{"argv", {"scutil", "--proxy"}},
              {"stdout",
               "<dictionary> {\n  __SCOPED__ : <dictionary> {\n    en0 : <dictionary> {\n      HTTPEnable : 1\n"
               "      HTTPPort : 3128\n      HTTPProxy : 10.0.0.9\n    }\n  }\n}\n"}});
       },
       nullptr, "answered"},
      {"no answer from DNS",
       [](Json& s) {
         s["tool_outputs"].push_back({{"argv", {"dscacheutil", "-q", "host", "-a", "name", "captive.apple.com"}}});
       },
       "dns", "could not be resolved"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir, sim;
    Json check = check_internet(test::patched_scenario("clean", dir.path(), c.patch), sim.path());
    EXPECT_EQ(c.first_failure, check["first_failure"]);
    std::string step = c.first_failure.is_null() ? "http" : c.first_failure.get<std::string>();
    EXPECT_TRUE(contains(detail_of(check, step), c.says)) << check;
    if (c.name == "a web proxy scoped to one interface") {
      EXPECT_FALSE(contains(detail_of(check, "http"), "through")) << check;
      EXPECT_EQ(Json::parse(R"([{"scope":"en0","kind":"interface","web":"10.0.0.9:3128","secure_web":null,)"
                            R"("socks":null,"auto_config":false}])"),
                check["scoped_proxies"]);
    }
  }
}

TEST(RestoreNetwork, Ipv6LeftoversGoMacOsTunnelsStayTheInternetComesBack) {
  const std::string mac = "vpn-ipv6-leftovers";
  TempDir sim;
  auto probe = run_cli_in_sim(mac, sim.path(), {"invoke", "diagnose_network"});
  ASSERT_EQ(0, probe.exit_status) << probe.err;
  const Json routes = probe.answer()["suspicious_routes"];
  for (const std::string destination : {"::/1 ", "8000::/1 "}) {
    EXPECT_NE(routes.end(), std::find_if(routes.begin(), routes.end(), [&](const Json& line) {
                return starts_with(line.get<std::string>(), destination) && ends_with(line.get<std::string>(), " utun4");
              })) << routes;
  }
  EXPECT_EQ(false, probe.answer()["pf_readable"]);  // pfctl needs root; the probe runs as the user
  Json before = check_internet(mac, sim.path());
  EXPECT_EQ(false, before["online"]);
  EXPECT_EQ("http", before["first_failure"]);

  auto restore = run_cli_in_sim(mac, sim.path(), {"invoke", "restore_network"});
  ASSERT_EQ(0, restore.exit_status) << restore.err;
  std::vector<std::string> route6;
  std::map<std::string, Json> steps;
  for (const Json& step : restore.answer()) {
    steps[step["id"]] = step;
    if (starts_with(step["id"].get<std::string>(), "route6:")) route6.push_back(step["id"]);
  }
  EXPECT_EQ(2u, route6.size());
  for (const std::string& id : route6) EXPECT_EQ(true, steps[id]["ok"]) << steps[id];
  // macOS refuses to destroy its own tunnels: a step is ok only if the restore left them alone.
  for (const char* utun : {"utun0", "utun1", "utun2", "utun3", "utun4", "utun5"}) {
    EXPECT_EQ(true, steps[std::string("utun_destroy:") + utun]["ok"]) << utun;
  }

  auto after = test::run_in_sim(mac, sim.path(), {"sh", "-c", "ifconfig -l && netstat -rn -f inet6"});
  ASSERT_EQ(0, after.exit_status) << after.err;
  std::vector<std::string> lines = split_lines(after.out);
  EXPECT_EQ("lo0 gif0 stf0 anpi0 en0 en1 en2 ap1 awdl0 llw0 bridge0 utun0 utun1 utun2 utun3", lines.at(0));
  for (const std::string& line : lines) {
    EXPECT_FALSE(starts_with(line, "::/1 ") || starts_with(line, "8000::/1 ")) << line;
  }
  EXPECT_EQ(true, check_internet(mac, sim.path())["online"]);
}

}  // namespace
}  // namespace medic
