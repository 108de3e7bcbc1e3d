#include "security.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "core/paths.h"
#include "core/text.h"
#include "logger.h"
#include "fake_runner.h"
#include "in_folder.h"
#include "support.h"

namespace medic {
namespace {

using test::read_fixture;
using Strings = std::vector<std::string>;

TEST(PublicIpFrom, OnlyOneAddress) {
  struct Case {
    std::string answer;
    std::optional<std::string> ip;
  };
  const Case cases[] = {
      {"203.0.113.7\n", "203.0.113.7"},
      {" 2001:db8::1 \r\n", "2001:db8::1"},
      {"::ffff:198.51.100.23", "::ffff:198.51.100.23"},
      {"", std::nullopt},
      {"<html><title>Hotel Wi-Fi</title></html>", std::nullopt},
      {"203.0.113.7 203.0.113.8", std::nullopt},
      {"203.0.113", std::nullopt},
      {"203.0.113.256", std::nullopt},
      {"fe80::1%en0", std::nullopt},
      {std::string("203.0.113.7\0evil", 16), std::nullopt},
      {"\xff" "203.0.113.7", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(c.ip, public_ip_from(c.answer)) << c.answer;
}

TEST(ProgramFromPlistJson, ProgramThenFirstArgument) {
  struct Case {
    std::string json;  // plutil -convert json output
    std::optional<std::string> program;
  };
  const Case cases[] = {
      {read_fixture("plutil-json/1.txt"), "/Users/me/Applications/Clocktrace.app/Contents/MacOS/Clocktrace"},
      {R"({"Program":"/usr/bin/a","ProgramArguments":["/usr/bin/b"]})", "/usr/bin/a"},
      {R"({"Program":7,"ProgramArguments":["/usr/bin/b","-x"]})", "/usr/bin/b"},
      {R"({"Program":""})", ""},
      {R"({"ProgramArguments":[]})", std::nullopt},
      {R"({"ProgramArguments":[1,"/usr/bin/b"]})", std::nullopt},
      {R"({"ProgramArguments":"/usr/bin/b"})", std::nullopt},
      {R"({"Label":"x"})", std::nullopt},
      {R"(["/usr/bin/a"])", std::nullopt},
      {read_fixture("plutil-json/3.txt"), std::nullopt},  // an error message is not JSON
      {"", std::nullopt},
      {"{\"Program\":\"/a\xff\"}", std::nullopt},  // not UTF-8: no JSON text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    EXPECT_EQ(c.program, program_from_plist_json(c.json));
  }
}

TEST(ParseListeningPorts, LinesWithListenUnchanged) {
  struct Case {
    std::string text;
    Strings expected;
  };
  const Case cases[] = {
      {read_fixture("lsof-i-P-n/1.txt"),
       {"mDNSRespo   205 _mdnsresponder   20u  IPv4 0x90f33fcccca090f5      0t0  TCP *:53 (LISTEN)",
        "mDNSRespo   205 _mdnsresponder   21u  IPv6 0x90f33fcccca25c95      0t0  TCP *:53 (LISTEN)"}},
      {read_fixture("lsof-i-P-n/3.txt"),
       {"Code\\x20H  2866 tekumara   35u  IPv4 0xf7bb05b97fb537c3      0t0  TCP 127.0.0.1:6333 (LISTEN)",
        "com.docke 40002 tekumara  182u  IPv6 0xf7bb05be4bcbb5db      0t0  TCP *:6333 (LISTEN)DSZ"}},
      {read_fixture("lsof-i-P-n/4.txt"),
       {"node      56079      mchadwick   21u  IPv6 0x82a93244c5435ea6      0t0    TCP *:4211 (LISTEN)",
        "node      66450      mchadwick   18u  IPv6 0xa347e026f2770238      0t0    TCP *:4302 (LISTEN)",
        "node      67460      mchadwick   18u  IPv6 0x22b0707f7a306957      0t0    TCP *:4301 (LISTEN)"}},
      {"  x 1 me 3u IPv4 0x1 0t0 TCP *:80 (listen)\n  y 2 me 4u IPv4 0x2 0t0 TCP *:81 (LISTEN)  \r\n",
       {"  y 2 me 4u IPv4 0x2 0t0 TCP *:81 (LISTEN)  "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.expected, parse_listening_ports(c.text));
  }
}

TEST(ParseVpnNetworkServices, ThreeWordsAfterTheHeader) {
  struct Case {
    std::string text;
    Strings expected;
  };
  const Case cases[] = {
      {read_fixture("networksetup-listallnetworkservices/1.txt"), {"VPN (PPTP)"}},
      {read_fixture("networksetup-listallnetworkservices/2.txt"), {"SGB VPN"}},
      {read_fixture("networksetup-listallnetworkservices/4.txt"), {}},
      {"A VPN header line.\n*Office VPN\n  WireGuard  \r\nMy Tunnel\nWi-Fi\n",
       {"*Office VPN", "WireGuard", "My Tunnel"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.expected, parse_vpn_network_services(c.text));
  }
}

TEST(PersistenceItem, JsonKeysInOrder) {
  EXPECT_EQ(R"({"path":"/L/a.plist","location":"system","signed":false,"program":"/bin/a"})",
            to_text(PersistenceItem{"/L/a.plist", "system", false, "/bin/a"}.to_json()));
  EXPECT_EQ(R"({"path":"/L/a.plist","location":"user","signed":null,"program":null})",
            to_text(PersistenceItem{"/L/a.plist", "user", std::nullopt, std::nullopt}.to_json()));
}

TEST(CheckSecurity, WithoutToolsEveryItemIsStillReportedAndLogged) {
  // Without plutil no program can be read: items keep their path and
  // location. Names that are not UTF-8 are skipped; so is a home folder
  // whose path is not.
  test::TempDir root, work, home;
  ASSERT_TRUE(make_dirs(root.file("Library/LaunchAgents")).has_value());
  ASSERT_TRUE(make_dirs(root.file("Library/LaunchDaemons")).has_value());
  for (const char* name : {"Library/LaunchAgents/a.plist", "Library/LaunchDaemons/a.plist", "Library/LaunchDaemons/b.txt"}) {
    ASSERT_TRUE(write_file(root.file(name), {""}).has_value());
  }
  const bool odd_names = test::takes_non_utf8_names(root.path(), "names and a home folder that are not UTF-8");
  std::string bad_home = home.file(odd_names ? "\xfe" : "plain");
  if (odd_names) {
    ASSERT_TRUE(write_file(root.file("Library/LaunchDaemons/\xff.plist"), {""}).has_value());
    ASSERT_TRUE(make_dirs(bad_home + "/Library/LaunchAgents").has_value());
    ASSERT_TRUE(write_file(bad_home + "/Library/LaunchAgents/u.plist", {""}).has_value());
  }
  // No tool answers: the fake runner starts none.
  test::FakeMac mac;
  Platform& platform = mac.platform;
  platform.home = bad_home;
  platform.sysroot = root.path();
  SecurityReport report;
  {
    test::InFolder in_work(work.path());
    report = check_security(mac.ctx());
  }
  EXPECT_EQ("{\"persistence_items\":["
            "{\"path\":\"" + root.path() + "/Library/LaunchAgents/a.plist\",\"location\":\"system\","
            "\"signed\":null,\"program\":null},"
            "{\"path\":\"" + root.path() + "/Library/LaunchDaemons/a.plist\",\"location\":\"system\","
            "\"signed\":null,\"program\":null}],"
            "\"gatekeeper_status\":\"\",\"firewall_status\":\"\",\"dns_servers\":[],"
            "\"public_ip\":null,\"listening_ports\":[],\"vpn_profiles\":[],"
            "\"vpn_network_services\":[],\"ports\":[],\"connections\":[],\"firewall_state\":null,"
            "\"gatekeeper_enabled\":null,\"incomplete\":[]}",
            to_text(report.to_json()));
  auto log = read_file(*action_log_path(platform));
  ASSERT_TRUE(log.has_value());
  Json record = Json::parse(split_lines(*log).at(0));
  EXPECT_EQ("security", record["tab"]);
  EXPECT_EQ("check", record["action"]);
  EXPECT_EQ(R"({"firewall_status":"","gatekeeper_status":"","persistence_total":2,)"
            R"("persistence_unsigned":0,"vpn_profiles_count":0})",
            to_text(record["detail"]));

  // Without a home, the relative folder is read from the working folder.
  ASSERT_TRUE(make_dirs(work.file("Library/LaunchAgents")).has_value());
  ASSERT_TRUE(write_file(work.file("Library/LaunchAgents/mine.plist"), {""}).has_value());
  platform.home = std::nullopt;
  {
    test::InFolder in_work(work.path());
    report = check_security(mac.ctx());
  }
  ASSERT_EQ(3u, report.persistence_items.size());
  EXPECT_EQ((PersistenceItem{"Library/LaunchAgents/mine.plist", "user", std::nullopt, std::nullopt}),
            report.persistence_items[0]);
}

}  // namespace
}  // namespace medic

namespace medic {
namespace {

// macOS's AirPlay receiver is known by its path, or by lsof's cut name when
// ps did not list it; anything else on those ports is not.
TEST(NameListeners, TheAirPlayReceiverByPathOrName) {
  std::vector<PortRow> ports = {
      {"ControlCe", "488", "*", "7000"},
      {"ControlCe", "489", "*", "5000"},
      {"ControlCe", "490", "*", "8080"},
      {"ControlCe", "491", "*", "7000"},
      {"python3", "492", "*", "5000"},
  };
  name_listeners(ports,
                 "  489 /System/Library/CoreServices/ControlCenter.app/Contents/MacOS/ControlCenter\n"
                 "  491 /tmp/ControlCenter\n"
                 "  492 /usr/bin/python3\n");
  const std::string expected[] = {"airplay_receiver", "airplay_receiver", "", "", ""};
  for (size_t i = 0; i < ports.size(); ++i) EXPECT_EQ(expected[i], ports[i].macos_service) << ports[i].pid;
  EXPECT_EQ("", ports[0].path);
  EXPECT_EQ("/usr/bin/python3", ports[4].path);
}

}  // namespace
}  // namespace medic
