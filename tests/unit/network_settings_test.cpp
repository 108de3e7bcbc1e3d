#include "network_settings.h"

#include <gtest/gtest.h>

#include "fake_runner.h"
#include "support.h"

namespace medic {
namespace {

using Strings = std::vector<std::string>;
using test::read_fixture;

TEST(ParseSettingList, RecordedAndSetOnes) {
  struct Case {
    std::string output;
    Strings expected;
  };
  const Case cases[] = {
      {read_fixture("networksetup-getdnsservers/1.txt"), {}},  // trailing space after the period
      {read_fixture("networksetup-getdnsservers/4.txt"), {"1.1.1.1", "1.0.0.1"}},
      {"There aren't any Search Domains set on Wi-Fi.\n", {}},
      {"There aren't any bypass domains set on USB 10/100/1000 LAN.\n", {}},
      {"corp.example\r\n  lab.example  \n\n", {"corp.example", "lab.example"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, parse_setting_list(c.output)) << c.output;
}

TEST(ParseProxySetting, RecordedOutputs) {
  EXPECT_EQ((ProxySetting{true, "127.0.0.1", 7890, false}),
            parse_proxy_setting(read_fixture("networksetup-getwebproxy/1.txt")));
  EXPECT_EQ((ProxySetting{false, "", 0, false}), parse_proxy_setting(read_fixture("networksetup-getwebproxy/2.txt")));
  EXPECT_EQ((ProxySetting{false, "proxy.corp", 0, true}),
            parse_proxy_setting("Enabled: No\nServer: proxy.corp\nPort: 99999\nAuthenticated Proxy Enabled: 1\n"));
  EXPECT_EQ((std::pair<std::string, bool>{"http://<host>:<port>/proxy.pac", true}),
            parse_auto_proxy_url(read_fixture("networksetup-getautoproxyurl/1.txt")));
  EXPECT_EQ((std::pair<std::string, bool>{"", false}), parse_auto_proxy_url("URL: (null)\nEnabled: No\n"));
  EXPECT_FALSE(parse_auto_discovery(read_fixture("networksetup-getproxyautodiscovery/1.txt")));
  EXPECT_TRUE(parse_auto_discovery("Auto Proxy Discovery: On\n"));
}

TEST(SettingsValueOk, OnlyPlainArguments) {
  for (const char* good : {"1.1.1.1", "fe80::1%en0", "*.local", "169.254/16", "http://wpad/x.pac", "корп.рф"}) {
    EXPECT_TRUE(settings_value_ok(good)) << good;
  }
  for (const char* bad : {"", "-setdnsservers", "Empty", "a b", "a\tb", "a\nb", "a\u00a0b", "\x7f"}) {
    EXPECT_FALSE(settings_value_ok(bad)) << bad;
  }
  EXPECT_FALSE(settings_value_ok(std::string_view("a\0b", 3)));
  EXPECT_FALSE(settings_value_ok("\xff"));
}

ServiceSettings office() {
  ServiceSettings s;
  s.service = "Wi-Fi";
  s.dns_servers = {"1.1.1.1", "1.0.0.1"};
  s.search_domains = {"corp.example"};
  s.web_proxy = {true, "proxy.corp", 3128, true};
  s.socks_proxy = {false, "127.0.0.1", 1080, false};
  s.auto_proxy_url = "http://wpad/x.pac";
  s.auto_proxy_enabled = false;
  s.auto_discovery = true;
  s.bypass_domains = {"*.local", "169.254/16"};
  return s;
}

TEST(ServiceSettings, JsonRoundTripAndRefusedValues) {
  const ServiceSettings s = office();
  EXPECT_EQ(s, ServiceSettings::from_json(s.to_json()));
  auto broken = [&](const std::function<void(Json&)>& change) {
    Json j = s.to_json();
    change(j);
    return ServiceSettings::from_json(j);
  };
  EXPECT_FALSE(broken([](Json& j) { j["dns_servers"].push_back("-x"); }));
  EXPECT_FALSE(broken([](Json& j) { j["search_domains"] = {"Empty"}; }));
  EXPECT_FALSE(broken([](Json& j) { j["web_proxy"]["port"] = 70000; }));
  EXPECT_FALSE(broken([](Json& j) { j["web_proxy"]["server"] = "a b"; }));
  EXPECT_FALSE(broken([](Json& j) { j["auto_proxy_url"] = "-x"; }));
  EXPECT_FALSE(broken([](Json& j) { j.erase("bypass_domains"); }));
  EXPECT_FALSE(broken([](Json& j) { j["service"] = ""; }));
  EXPECT_FALSE(settings_from_json(Json::array({s.to_json(), 1})));
}

TEST(RestoreShells, EverySetterRunsAndAnyFailureFailsTheStep) {
  const ServiceSettings s = office();
  EXPECT_EQ(
      "s=0; networksetup -setdnsservers 'Wi-Fi' '1.1.1.1' '1.0.0.1' || s=1; "
      "networksetup -setsearchdomains 'Wi-Fi' 'corp.example' || s=1; [ \"$s\" = 0 ]",
      dns_restore_shell(s));
  // A server goes back before its switch: setting it turns the proxy on.
  EXPECT_EQ(
      "s=0; networksetup -setwebproxy 'Wi-Fi' 'proxy.corp' '3128' || s=1; "
      "networksetup -setwebproxystate 'Wi-Fi' 'on' || s=1; "
      "networksetup -setsecurewebproxystate 'Wi-Fi' 'off' || s=1; "
      "networksetup -setsocksfirewallproxy 'Wi-Fi' '127.0.0.1' '1080' || s=1; "
      "networksetup -setsocksfirewallproxystate 'Wi-Fi' 'off' || s=1; "
      "networksetup -setautoproxyurl 'Wi-Fi' 'http://wpad/x.pac' || s=1; "
      "networksetup -setautoproxystate 'Wi-Fi' 'off' || s=1; "
      "networksetup -setproxyautodiscovery 'Wi-Fi' 'on' || s=1; "
      "networksetup -setproxybypassdomains 'Wi-Fi' '*.local' '169.254/16' || s=1; [ \"$s\" = 0 ]",
      proxy_restore_shell(s));
  ServiceSettings automatic;
  automatic.service = "It's";
  EXPECT_EQ(
      "s=0; networksetup -setdnsservers 'It'\\''s' 'Empty' || s=1; "
      "networksetup -setsearchdomains 'It'\\''s' 'Empty' || s=1; [ \"$s\" = 0 ]",
      dns_restore_shell(automatic));
}

TEST(ReadServiceSettings, AServiceWhoseGetterRefusedIsLeftOut) {
  test::FakeMac mac;
  mac.runner.on({"networksetup", "-getdnsservers", "Gone"},
                test::printed("Gone is not a recognized network service.\n** Error: The parameters were not valid.\n", 4))
      .on({"networksetup", "-getdnsservers"}, test::printed(read_fixture("networksetup-getdnsservers/4.txt")))
      .on({"networksetup", "-getwebproxy"}, test::printed(read_fixture("networksetup-getwebproxy/1.txt")))
      .on({"networksetup", "-getautoproxyurl"}, test::printed("URL: (null)\nEnabled: No\n"))
      .on({"networksetup", "-getproxybypassdomains"}, test::printed("*.local\n169.254/16\n"))
      .on({"networksetup"}, test::printed("There aren't any Search Domains set on Wi-Fi.\n"));
  std::vector<ServiceSettings> read = read_service_settings(mac.ctx(), {"Wi-Fi", "Gone"});
  ASSERT_EQ(1u, read.size());
  EXPECT_EQ("Wi-Fi", read[0].service);
  EXPECT_EQ((Strings{"1.1.1.1", "1.0.0.1"}), read[0].dns_servers);
  EXPECT_EQ((ProxySetting{true, "127.0.0.1", 7890, false}), read[0].web_proxy);
  EXPECT_EQ((Strings{"*.local", "169.254/16"}), read[0].bypass_domains);
  EXPECT_EQ(Strings{}, read[0].search_domains);
}

}  // namespace
}  // namespace medic
