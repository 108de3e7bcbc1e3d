#include "vpn.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/paths.h"
#include "support.h"

namespace medic {
namespace {

TEST(MatchesVpn, KeywordsAndSelfExclusion) {
  struct Case {
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"WireGuard", true},          {"wireguard-go", true},     {"wg-quick", true},
      {"Xray", true},               {"sslocal", true},          {"ShadowsocksX-NG", true},
      {"tun2socks", true},          {"Mullvad VPN", true},      {"Surfshark", true},
      {"CyberGhost", true},         {"Tunnelblick", true},      {"Windscribe", true},
      {"Tailscale", true},          {"openvpn", true},          {"korvel-vpn-helper", true},
      {"Korvel-VPN-Medic", false},  {"KORVEL VPN MEDIC.app", false},
      {"korvel-vpn-medic-cli", false}, {"Safari", false},        {"", false},
      {"\u212Aorvel-vpn-medic", false},  // the Kelvin sign folds to k
      {"V\u0130PN", false},              // dotted capital I folds to two characters
  };
  for (const Case& c : cases) EXPECT_EQ(c.matches, matches_vpn(c.name)) << c.name;
}

using test::read_fixture;
using Traces = std::vector<VpnTrace>;

VpnTrace process(const char* pid, const char* label, const char* command) {
  return {"process", label, command, pid, std::nullopt};
}

VpnTrace extension(const char* label, const char* bundle) {
  return {"extension", label, bundle, std::nullopt, std::nullopt};
}

VpnTrace service(const char* line, std::optional<std::string> id) {
  return {"service", line, "scutil --nc", std::nullopt, std::move(id), read_nc_line(line)};
}

Traces sorted(Traces traces) {
  std::sort(traces.begin(), traces.end(),
            [](const VpnTrace& a, const VpnTrace& b) { return a.detail < b.detail; });
  return traces;
}

TEST(ParseProcessTraces, VpnProgramsWithTheirPids) {
  struct Case {
    const char* text;  // `ps -Ao pid=,comm=` output
    Traces expected;
  };
  const Case cases[] = {
      {"  812 /Applications/WireGuard.app/Contents/MacOS/WireGuard\n",
       {process("812", "WireGuard", "/Applications/WireGuard.app/Contents/MacOS/WireGuard")}},
      // The command keeps its inner spaces; the label is its last "/" piece.
      {"4711 /Applications/Mullvad VPN.app/Contents/MacOS/Mullvad VPN\r\n",
       {process("4711", "Mullvad VPN", "/Applications/Mullvad VPN.app/Contents/MacOS/Mullvad VPN")}},
      {"  77 /usr/local/sbin/openvpn/\n", {process("77", "openvpn", "/usr/local/sbin/openvpn/")}},
      {"  901 /Applications/Korvel VPN Medic.app/Contents/MacOS/korvel-vpn-medic\n"
       "  902 /Applications/Safari.app/Contents/MacOS/Safari\n"
       "  903\n"
       "\n",
       {}},
      // The program name decides, not a folder above it.
      {"  12 /opt/vpn/bin/helper\n", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.expected, parse_process_traces(c.text));
  }
}

TEST(ParseExtensionTraces, BundleAndNameColumns) {
  struct Case {
    std::string text;  // `systemextensionsctl list` output
    Traces expected;
  };
  const std::string header =
      "1 extension(s)\n--- com.apple.system_extension.network_extension\n"
      "enabled\tactive\tteamID\tbundleID (version)\tname\t[state]\n";
  const Case cases[] = {
      // Recorded listings without VPN software: no extension counts.
      {read_fixture("systemextensionsctl-list/1.txt"), {}},
      {read_fixture("systemextensionsctl-list/3.txt"), {}},
      {read_fixture("systemextensionsctl-list/6.txt"), {}},
      {header + "*\t*\t327YA3JNGT\tcom.wireguard.macos.network-extension (1.0.16/27)\t"
                "WireGuardNetworkExtension\t[activated enabled]\n",
       {extension("WireGuardNetworkExtension", "com.wireguard.macos.network-extension (1.0.16/27)")}},
      // Enabled and active may be empty; fields are trimmed.
      {"\t\tCKG9MXH72F\t net.mullvad.vpn.ne (2024.1/1) \t Mullvad VPN \t[activated waiting]\r\n",
       {extension("Mullvad VPN", "net.mullvad.vpn.ne (2024.1/1)")}},
      // With an empty name column the bundle is the label.
      {"*\t*\t-\tcom.example.vpn.ext (1.0/1)\t\t[activated enabled]\n",
       {extension("com.example.vpn.ext", "com.example.vpn.ext (1.0/1)")}},
      // Not a row of the listing (no state, no bundle column): no trace.
      {"*\t*\t-\tcom.example.vpn.ext (1.0/1)\n*\tvpn\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.expected, parse_extension_traces(c.text));
  }
}

TEST(ParseServiceTraces, LineAndServiceId) {
  struct Case {
    std::string text;  // `scutil --nc list` output
    Traces expected;
  };
  const Case cases[] = {
      {read_fixture("scutil-nc-list/1.txt"),
       {service("* (Disconnected)   E3A8F336-CCEB-4A29-B50A-FBAD41D84A71 PPP --> L2TP       "
                "\"My VPN\"                         [PPP:L2TP]",
                "E3A8F336-CCEB-4A29-B50A-FBAD41D84A71")}},
      {read_fixture("scutil-nc-list/2.txt"), {}},
      // The poster replaced the UUID: no word has its form, so no ID.
      {read_fixture("scutil-nc-list/4.txt"),
       {service("* (Connected)      [uuid here] VPN (io.tailscale.ipn.macsys) \"Tailscale\"      "
                "                [VPN:io.tailscale.ipn.macsys]",
                std::nullopt)}},
      // Only service rows count, not another line that names a VPN; an id
      // column not in a UUID's form is no id.
      {"Available network connection services (VPN)\n"
       "  (Disconnected) AAAAAAAA-BBBB-CCCC-DDDDDDDDDDDDDDDDD VPN \"Work VPN\"\n",
       {service("(Disconnected) AAAAAAAA-BBBB-CCCC-DDDDDDDDDDDDDDDDD VPN \"Work VPN\"", std::nullopt)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.expected, parse_service_traces(c.text));
  }
}

TEST(FolderTraces, NamesDecideAndBadBytesBecomeReplacementCharacters) {
  test::TempDir dir;
  for (const char* name : {"com.wireguard.macos.plist", "vpn.plist.bak", "com.apple.x.plist",
                           "korvel-vpn-medic.plist"}) {
    ASSERT_TRUE(write_file(dir.file(name), {""}).has_value());
  }
  ASSERT_TRUE(make_dirs(dir.file("openvpn.plist")).has_value());  // a folder counts by name too
  auto trace = [&](const std::string& name) {
    std::string path = dir.path() + "/" + name;
    return VpnTrace{"daemon", name, path, std::nullopt, path};
  };
  Traces expected = {trace("com.wireguard.macos.plist"), trace("openvpn.plist")};
  if (test::takes_non_utf8_names(dir.path(), "a name that is not UTF-8")) {
    ASSERT_TRUE(write_file(dir.file("\xffvpn.plist"), {""}).has_value());
    expected.push_back(trace("\uFFFDvpn.plist"));
  }
  EXPECT_EQ(sorted(expected), sorted(folder_traces(dir.path(), "daemon", ".plist")));
  EXPECT_EQ(Traces{}, folder_traces(dir.file("missing"), "daemon", ".plist"));
  EXPECT_EQ(Traces{}, folder_traces(dir.file("com.apple.x.plist"), "daemon", ".plist"));
}

TEST(RemoveDuplicateTraces, SameProgramTwiceIsTwoProcesses) {
  VpnTrace app{"app", "WireGuard.app", "/Applications/WireGuard.app", std::nullopt,
               "/Applications/WireGuard.app"};
  VpnTrace setapp = app;
  setapp.detail = "/Applications/Setapp/WireGuard.app";
  setapp.path = setapp.detail;
  VpnTrace line = service("* (Connected) VPN \"Work VPN\"", std::nullopt);
  Traces traces = {process("813", "wireguard-go", "/usr/local/bin/wireguard-go"),
                   process("814", "wireguard-go", "/usr/local/bin/wireguard-go"),
                   process("813", "wireguard-go", "/usr/local/bin/wireguard-go"),
                   extension("Ext", "com.example.vpn (1)"),
                   extension("Ext", "com.example.vpn (1)"),
                   line,
                   line,
                   app,
                   setapp,
                   app};
  remove_duplicate_traces(traces);
  EXPECT_EQ((Traces{process("813", "wireguard-go", "/usr/local/bin/wireguard-go"),
                    process("814", "wireguard-go", "/usr/local/bin/wireguard-go"),
                    extension("Ext", "com.example.vpn (1)"), line, app, setapp}),
            traces);
}

TEST(AnyVpnActive, OnlyProcessesOtherThanTheHelper) {
  struct Case {
    Traces traces;
    bool active;
  };
  const Case cases[] = {
      {{}, false},
      {{process("812", "WireGuard", "/Applications/WireGuard.app/Contents/MacOS/WireGuard")}, true},
      {{process("5", "korvel-vpn-helper", "/x/korvel-vpn-helper")}, false},
      {{process("5", "Korvel-VPN-Helper", "/x/Korvel-VPN-Helper")}, false},
      {{process("5", "korvel-vpn-helper", "/x/korvel-vpn-helper"), process("6", "openvpn", "openvpn")},
       true},
      {{extension("Ext", "com.example.vpn (1)"),
        service("* (Connected) VPN \"Work VPN\"", std::nullopt)},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.traces.size());
    EXPECT_EQ(c.active, any_vpn_active(c.traces));
  }
}

TEST(VpnTrace, JsonKeysInOrderWithNulls) {
  EXPECT_EQ(R"({"category":"process","label":"WireGuard","detail":"/a/WireGuard","pid":"812","path":null,"app":null})",
            to_text(process("812", "WireGuard", "/a/WireGuard").to_json()));
  VpnScan scan{{service("* (Connected) ID VPN \"x vpn\"", "ID")}, false};
  EXPECT_EQ(R"({"traces":[{"category":"service","label":"* (Connected) ID VPN \"x vpn\"","detail":"scutil --nc","pid":null,"path":"ID",)"
            R"("connection":{"id":"ID","name":"x vpn","kind":"VPN","status":"Connected"},"app":null}],"any_active":false,)"
            R"("incomplete":[],"apps":[],"conflicts":[]})",
            to_text(scan.to_json(Platform{})));
}

}  // namespace
}  // namespace medic
