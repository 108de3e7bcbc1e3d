#include "internet.h"

#include <gtest/gtest.h>

#include "core/paths.h"
#include "core/text.h"
#include "fake_runner.h"
#include "logger.h"
#include "support.h"

namespace medic {
namespace {

using test::read_fixture;
using Strings = std::vector<std::string>;

TEST(ParseRouteGet, RecordedOutputs) {
  struct Case {
    const char* fixture;
    const char* interface;
    const char* gateway;
  };
  const Case cases[] = {
      {"route-get-default/1.txt", "en0", "10.0.2.2"},
      {"route-get-default/2.txt", "en0", "10.62.96.1"},
      {"route-get-default/5.txt", "", ""},  // "not in table": no link
      {"route-get-default/6.txt", "en0", "10.33.79.254"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixture);
    DefaultRoute route = parse_route_get(read_fixture(c.fixture));
    EXPECT_EQ(c.interface, route.interface);
    EXPECT_EQ(c.gateway, route.gateway);
  }
  // A tunnel's own default names its interface only.
  DefaultRoute tunnel = parse_route_get("   route to: default\n  interface: utun6\n      flags: <UP,DONE,STATIC>\n");
  EXPECT_EQ("utun6", tunnel.interface);
  EXPECT_EQ("", tunnel.gateway);
}

TEST(ParseHostAddresses, RecordedOutputs) {
  EXPECT_EQ((Strings{"172.16.41.165", "172.16.16.205"}), parse_host_addresses(read_fixture("dscacheutil-q-host/1.txt")));
  EXPECT_EQ(Strings{}, parse_host_addresses(read_fixture("dscacheutil-q-host/2.txt")));
  EXPECT_EQ(Strings{"100.93.12.46"}, parse_host_addresses(read_fixture("dscacheutil-q-host/3.txt")));
  // IPv6 answers first, then IPv4, in two blocks.
  Strings both = parse_host_addresses(read_fixture("dscacheutil-q-host/4.txt"));
  ASSERT_EQ(9u, both.size());
  EXPECT_EQ("2606:4700:300a::6813:c0b0", both.front());
  EXPECT_EQ("104.19.192.29", both.back());
}

TEST(ParseSystemProxies, RecordedAndSetOnes) {
  SystemProxies none = parse_system_proxies(read_fixture("scutil-proxy/1.txt"));
  EXPECT_FALSE(none.web || none.secure_web || none.socks || none.auto_config);
  EXPECT_TRUE(parse_system_proxies(read_fixture("scutil-proxy/2.txt")).auto_config);

  SystemProxies set = parse_system_proxies(
      "<dictionary> {\n  HTTPEnable : 1\n  HTTPPort : 8080\n  HTTPProxy : 127.0.0.1\n  HTTPSEnable : 0\n"
      "  HTTPSPort : 8443\n  HTTPSProxy : 10.0.0.1\n  SOCKSEnable : 1\n  SOCKSProxy : 127.0.0.1\n}\n");
  EXPECT_EQ("127.0.0.1:8080", set.web.value_or("none"));
  EXPECT_FALSE(set.secure_web);  // switched off, though still written down
  EXPECT_EQ("127.0.0.1:0", set.socks.value_or("none"));

  // A proxy set on one interface, or for one domain, is not the Mac's own:
  // the check goes direct. The exceptions' entries are no keys either.
  SystemProxies scoped = parse_system_proxies(
      "<dictionary> {\n  ExceptionsList : <array> {\n    0 : HTTPEnable\n  }\n  FTPPassive : 1\n"
      "  __SCOPED__ : <dictionary> {\n    en0 : <dictionary> {\n      HTTPEnable : 1\n      HTTPPort : 3128\n"
      "      HTTPProxy : 10.1.1.1\n      SOCKSEnable : 1\n      SOCKSProxy : 127.0.0.1\n    }\n  }\n"
      "  __SUPPLEMENTAL__ : <array> {\n    0 : <dictionary> {\n      ProxyAutoConfigEnable : 1\n"
      "      SupplementalMatchDomain : corp.example\n    }\n  }\n}\n");
  EXPECT_FALSE(scoped.any());
  // Listed by their interface and domain, for information.
  ScopedProxySet en0;
  en0.web = "10.1.1.1:3128";
  en0.socks = "127.0.0.1:0";
  en0.scope = "en0";
  ScopedProxySet corp;
  corp.auto_config = true;
  corp.scope = "corp.example";
  corp.domain = true;
  EXPECT_EQ((std::vector<ScopedProxySet>{en0, corp}), scoped.scoped);
  // Beside a scoped one, the Mac's own is still read, before and after it.
  SystemProxies both = parse_system_proxies(
      "<dictionary> {\n  HTTPEnable : 1\n  HTTPPort : 8080\n  __SCOPED__ : <dictionary> {\n"
      "    en0 : <dictionary> {\n      HTTPProxy : 10.1.1.1\n    }\n  }\n  HTTPProxy : proxy.example\n}\n");
  EXPECT_EQ("proxy.example:8080", both.web.value_or("none"));
  EXPECT_EQ("127.0.0.1:8118", parse_system_proxies(read_fixture("scutil-proxy/3.txt")).web.value_or("none"));
  // Every switch off, exceptions left behind ("<local>" among them).
  SystemProxies off = parse_system_proxies(read_fixture("scutil-proxy/4.txt"));
  EXPECT_FALSE(off.web || off.secure_web || off.socks || off.auto_config);
}

constexpr const char* kSuccess = "<HTML><HEAD><TITLE>Success</TITLE></HEAD><BODY>Success</BODY></HTML>";
constexpr const char* kPage = "http://captive.apple.com/hotspot-detect.html";

// A Mac whose internet works, unless a case's rules, tried first, say otherwise.
struct InternetMac : test::FakeMac {
  InternetMac() { platform.check_host = "captive.apple.com"; }
  void answer_the_rest() {
    runner.on({"route"}, test::printed(read_fixture("route-get-default/2.txt")))
        .on({"dscacheutil"}, test::printed("name: captive.apple.com\nip_address: 17.253.109.201\n\n"))
        .on({"scutil", "--proxy"}, test::printed(read_fixture("scutil-proxy/1.txt")))
        .on({"curl"}, test::printed(kSuccess));
  }
};

TEST(CheckInternet, TheFirstFailingStepInOrder) {
  struct Case {
    const char* name;
    test::Argv tool;
    RunResult answer;
    const char* first_failure;  // nullptr: online
    const char* detail;         // what the failing step's detail contains
    const char* code;           // its detail_code; nullptr: none (a tool's own text)
  };
  const Case cases[] = {
      {"works", {"nothing"}, test::printed(""), nullptr, "", nullptr},
      {"no link", {"route"}, test::failed("route: writing to routing socket: not in table"), "route", "not in table",
       nullptr},
      {"no route printed", {"route"}, test::printed(""), "route", "no default route", "no_link"},
      {"no dns", {"dscacheutil"}, test::printed(""), "dns", "could not be resolved", "not_resolved"},
      {"dead tunnel", {"curl"}, test::printed("", 28), "http", "no answer in time", "no_answer"},
      {"refused", {"curl"}, test::printed("", 7), "http", "no connection", "no_connection"},
      {"odd status", {"curl"}, test::printed("", 35), "http", "curl status 35", "fetch_failed"},
      {"portal", {"curl"}, test::printed("<html>Hotel Wi-Fi: sign in</html>"), "http", "login page", "login_page"},
      // Only Apple's page, whole, is success: a login page may say the word.
      {"portal saying Success", {"curl"},
       test::printed("<HTML><HEAD><TITLE>Success</TITLE></HEAD><BODY>Success? Sign in first</BODY></HTML>"), "http",
       "login page", "login_page"},
      {"Apple's page and a line feed", {"curl"}, test::printed(std::string(kSuccess) + "\r\n"), nullptr, "", nullptr},
      {"no curl", {"curl"}, RunResult{}, "http", "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InternetMac mac;
    mac.runner.on(c.tool, c.answer);
    mac.answer_the_rest();
    InternetCheck check = check_internet(mac.ctx());
    ASSERT_EQ(3u, check.steps.size());
    EXPECT_EQ((Strings{"route", "dns", "http"}),
              (Strings{check.steps[0].id, check.steps[1].id, check.steps[2].id}));
    EXPECT_EQ(c.first_failure == nullptr, check.online);
    EXPECT_EQ(c.first_failure ? std::optional<std::string>(c.first_failure) : std::nullopt, check.first_failure);
    for (const InternetStep& step : check.steps) {
      if (step.id == (c.first_failure ? c.first_failure : "")) {
        EXPECT_FALSE(step.ok);
        EXPECT_TRUE(contains(step.detail, c.detail)) << step.detail;
        EXPECT_EQ(c.code ? c.code : "", step.detail_code ? code_text(*step.detail_code) : "");
      }
    }
  }
}

TEST(CheckInternet, ThePageGoesThroughASetProxyAsABrowserWould) {
  const std::string scutil_with = "<dictionary> {\n  HTTPEnable : 0\n  SOCKSEnable : 1\n  SOCKSPort : 1080\n  SOCKSProxy : 127.0.0.1\n}\n";
  InternetMac mac;
  // Direct, the page answers; through the leftover proxy nothing listens.
  mac.runner.on({"scutil", "--proxy"}, test::printed(scutil_with))
      .on({"curl", "-q", "-s", "--noproxy", "", "--max-time", "5", "-x"}, test::printed("", 7));
  mac.answer_the_rest();
  InternetCheck check = check_internet(mac.ctx());
  EXPECT_EQ("http", check.first_failure.value_or("none"));
  EXPECT_TRUE(contains(check.steps[2].detail, "SOCKS proxy 127.0.0.1:1080")) << check.steps[2].detail;
  EXPECT_EQ("socks", check.steps[2].proxy_kind.value_or("none"));
  EXPECT_EQ("127.0.0.1:1080", check.steps[2].proxy.value_or("none"));
  // No ~/.curlrc for either fetch (-q comes first), the direct one takes no
  // proxy from the environment, and no NO_PROXY lets the other skip its proxy.
  EXPECT_EQ((std::vector<test::Argv>{{"curl", "-q", "-s", "--noproxy", "*", "--max-time", "5", kPage},
                                     {"curl", "-q", "-s", "--noproxy", "", "--max-time", "5", "-x",
                                      "socks5h://127.0.0.1:1080", kPage}}),
            mac.runner.calls_of("curl"));

  // A proxy auto-configuration is not evaluated, and says so.
  InternetMac pac;
  pac.runner.on({"scutil", "--proxy"}, test::printed(read_fixture("scutil-proxy/2.txt")));
  pac.answer_the_rest();
  InternetCheck with_pac = check_internet(pac.ctx());
  EXPECT_TRUE(with_pac.online);
  EXPECT_TRUE(contains(with_pac.steps[2].detail, "was not evaluated")) << with_pac.steps[2].detail;
  EXPECT_EQ("auto_config", with_pac.steps[2].proxy_kind.value_or("none"));
  EXPECT_FALSE(with_pac.steps[2].proxy.has_value());
  EXPECT_EQ(1u, pac.runner.calls_of("curl").size());
}

TEST(CheckInternet, TheAnswerAndItsRecord) {
  InternetMac mac;
  mac.runner.on({"dscacheutil"}, test::printed(""));
  mac.answer_the_rest();
  InternetCheck check = check_internet(mac.ctx());
  EXPECT_EQ(R"({"online":false,"first_failure":"dns","steps":[)"
            R"({"id":"route","ok":true,"detail":"default route on en0 via 10.62.96.1"},)"
            R"({"id":"dns","ok":false,"detail":"captive.apple.com could not be resolved: DNS does not answer",)"
            R"("detail_code":"not_resolved"},)"
            R"({"id":"http","ok":true,"detail":"http://captive.apple.com/hotspot-detect.html answered"}],)"
            R"("scoped_proxies":[]})",
            to_text(check.to_json()));
  Json record = parse_json(read_file(action_log_path(mac.platform).value()).value()).value();
  EXPECT_EQ("network", record["tab"]);
  EXPECT_EQ("check_internet", record["action"]);
  EXPECT_EQ(R"({"first_failure":"dns","online":false})", to_text(record["detail"]));
}

}  // namespace
}  // namespace medic
