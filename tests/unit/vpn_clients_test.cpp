// The catalogue of VPN clients: it reads, a broken one says where, each
// entry names what real Macs print for its app, and the scan ties traces
// to apps and finds two at once without guessing.
#include "vpn_clients.h"

#include <gtest/gtest.h>

#include <map>

#include "core/text.h"
#include "resolver_files.h"
#include "support.h"
#include "tools/ps.h"
#include "tools/scutil.h"
#include "tools/systemextensionsctl.h"
#include "diagnostics.h"
#include "vpn.h"

namespace medic {
namespace {

using test::read_fixture;

TEST(VpnCatalogue, TheBuiltInOneReads) {
  std::string error;
  const VpnCatalogue& catalogue = vpn_catalogue(&error);
  EXPECT_EQ("", error);
  EXPECT_GE(catalogue.clients.size(), 25u);
}

TEST(VpnCatalogue, ABrokenOneSaysWhere) {
  const std::string good_mark = R"({"value": "x", "source": "https://example.org/x"})";
  auto client = [&](const std::string& body) { return R"({"clients": [)" + body + "]}"; };
  auto with = [&](const std::string& name, const std::string& category, const std::string& processes,
                  const std::string& cleanup = "[]") {
    return R"({"name": ")" + name + R"(", "category": ")" + category +
           R"(", "marks": {"bundle_ids": [], "processes": )" + processes +
           R"(, "launchd_labels": [], "extensions": [], "nc_types": [], "resolver_owners": [], "pf_anchors": [],
           "tunnel_ranges": []}, "generic_processes": [], "own_cleanup": )" + cleanup + "}";
  };
  const struct {
    std::string text, error;
  } cases[] = {
      {"{", "vpn_clients.json: not JSON"},
      {"[]", "vpn_clients.json: no list \"clients\""},
      {client(with("A", "vpn", "[" + good_mark + "]")), ""},
      {client(with("A", "tunnel", "[]")), "client 1 (A): .category: not one of"},
      {client(with("A", "vpn", R"([{"value": "x"}])")), "client 1 (A): marks.processes[0].source: missing"},
      {client(with("A", "vpn", R"([{"value": "x", "source": "my notes"}])")),
       "client 1 (A): marks.processes[0].source: not a web address"},
      {client(with("A", "vpn", R"([{"value": 7, "source": "https://e.org"}])")),
       "client 1 (A): marks.processes[0].value: not a non-empty string"},
      {client(with("A", "vpn", "[]", R"([{"kind": "app", "path": "A.app", "source": "https://e.org"}])")),
       "client 1 (A): .own_cleanup[0].path: not an absolute path"},
      {client(with("A", "vpn", "[]", R"([{"kind": "script", "source": "https://e.org"}])")),
       "client 1 (A): .own_cleanup[0].kind: not one of"},
      {client(with("A", "vpn", "[]") + "," + with("A", "mesh", "[]")), "client 2: the name A twice"},
      // A command that runs code from the web runs a fixed revision's, or none.
      {client(with("A", "vpn", "[]",
                   R"x([{"kind": "command", "command": "bash <(curl -s https://raw.example.org/a/b/master/u.sh)",
                        "source": "https://e.org"}])x")),
       "client 1 (A): .own_cleanup[0].command: fetches from the web without a fixed revision"},
      {client(with("A", "vpn", "[]",
                   R"x([{"kind": "command", "command": "bash <(curl -s https://raw.example.org/a/b/77101e87d8e92828cecb836d6ee224ef0043510/u.sh)",
                        "source": "https://e.org"}])x")),
       "client 1 (A): .own_cleanup[0].command: fetches from the web without a fixed revision"},
      {client(with("A", "vpn", "[]",
                   R"x([{"kind": "command", "command": "bash <(curl -fsSL https://raw.example.org/a/b/77101e87d8e92828cecb836d6ee224ef00435108/u.sh)",
                        "source": "https://e.org"}])x")),
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Result<VpnCatalogue> read = parse_vpn_catalogue(c.text);
    if (c.error.empty()) {
      EXPECT_TRUE(read.has_value()) << read.error();
    } else {
      ASSERT_FALSE(read.has_value());
      EXPECT_NE(std::string::npos, read.error().find(c.error)) << read.error();
    }
  }
}

// What real Macs printed names the app the catalogue says; what it does
// not list stays unnamed.
TEST(VpnCatalogue, RealOutputsNameTheirApps) {
  const VpnCatalogue& catalogue = vpn_catalogue();
  auto name = [&](const TraceMarks& marks) {
    const VpnClient* c = client_of(catalogue, marks);
    return c ? c->name : std::string("-");
  };
  std::map<std::string, std::string> extensions;
  for (const char* fixture : {"systemextensionsctl-list/3.txt", "systemextensionsctl-list/7.txt",
                              "systemextensionsctl-list/8.txt"}) {
    for (const ExtensionRow& row : read_systemextensionsctl_list(read_fixture(fixture))) {
      extensions[row.bundle_id] = name({row.bundle_id, "", "", "", ""});
    }
  }
  EXPECT_EQ("AdGuard for Mac", extensions["com.adguard.mac.adguard.network-extension"]);
  EXPECT_EQ("Tailscale", extensions["io.tailscale.ipn.macsys.network-extension"]);
  EXPECT_EQ("LuLu", extensions["com.objective-see.lulu.extension"]);
  for (const auto& [id, app] : extensions) {
    if (app == "-") continue;
    EXPECT_TRUE(app == "AdGuard for Mac" || app == "Tailscale" || app == "LuLu" || app == "Proton VPN" ||
                app == "WireGuard")
        << id << " → " << app;
  }
  std::map<std::string, std::string> services;
  for (const char* fixture : {"scutil-nc-list/4.txt", "scutil-nc-list/5.txt"}) {
    for (const std::string& line : split_lines(read_fixture(fixture))) {
      std::optional<NcService> row = read_nc_line(line);
      if (!row) continue;
      const size_t open = row->kind.find('('), close = row->kind.rfind(')');
      const std::string provider =
          open == std::string::npos || close == std::string::npos ? "" : row->kind.substr(open + 1, close - open - 1);
      services[row->name] = name({provider, "", "", "", ""});
    }
  }
  EXPECT_EQ("Tailscale", services["Tailscale"]) << to_text(Json(services));
  EXPECT_EQ("WireGuard", services["vpn.example.com"]) << to_text(Json(services));
  // Tailscale's own resolver file, by its owner comment.
  EXPECT_EQ("Tailscale", name({"", "", "", "", *parse_resolver_file("search.tailscale",
                                                                      read_fixture("etc-resolver/1.txt")).added_by}));
  // A launchd job in the app's own namespace; a generic program alone names nobody.
  EXPECT_EQ("WireGuard", name({"", "", "", "com.wireguard.macos.login-item-helper", ""}));
  EXPECT_EQ("-", name({"", "wireguard-go", "", "", ""}));
  EXPECT_EQ("-", name({"", "tun2socks", "", "", ""}));
}

// The scan's rows: the same tools' text the scanner reads.
ScanRows rows(const std::string& ps, const std::string& extensions, const std::string& services) {
  ScanRows out;
  for (const std::string& line : split_lines(ps)) {
    if (auto row = read_pid_comm_line(line)) out.processes.push_back(*row);
  }
  out.extensions = read_systemextensionsctl_list(extensions);
  for (const std::string& line : split_lines(services)) {
    if (auto row = read_nc_line(line)) out.services.push_back(*row);
  }
  return out;
}

TEST(AttributeScan, AppsAndTwoAtOnce) {
  const std::string wireguard_ps =
      "  812 /Applications/WireGuard.app/Contents/MacOS/WireGuard\n  813 /usr/local/bin/wireguard-go\n";
  const std::string wg_on =
      "* (Connected)       D1B3A1A6-5B0C-4E63-9B8E-2F4F0E6C8A11 VPN (com.wireguard.macos) \"WireGuard\"  [VPN:com.wireguard.macos]\n";
  const std::string wg_off = "* (Disconnected)    D1B3A1A6-5B0C-4E63-9B8E-2F4F0E6C8A11 VPN (com.wireguard.macos) "
                             "\"WireGuard\"  [VPN:com.wireguard.macos]\n";
  const std::string office_on = "* (Connected)       6A1F2C3D-1111-2222-3333-444455556666 IPSec               "
                                "\"Office VPN\"                     [IPSec]\n";
  const std::string lulu =
      "1 extension(s)\n--- com.apple.system_extension.network_extension\nenabled\tactive\tteamID\tbundleID "
      "(version)\tname\t[state]\n*\t*\tVBG97UB4TA\tcom.objective-see.lulu.extension (2.6.1/2.6.1)\tLuLu\t[activated "
      "enabled]\n";
  const struct {
    const char* name;
    std::string ps, extensions, services;
    std::vector<std::pair<std::vector<std::string>, std::string>> conflicts;
    std::optional<std::string> generic_app;  // what wireguard-go is said to be
  } cases[] = {
      {"WireGuard alone", wireguard_ps, "", wg_on, {}, "WireGuard"},
      {"WireGuard and macOS's own IPSec connection", wireguard_ps, "", wg_on + office_on,
       {{{"WireGuard", "Office VPN"}, "two_vpns"}}, "WireGuard"},
      // Its app open, its tunnel off: not a second VPN.
      {"WireGuard's app without its tunnel", wireguard_ps, "", wg_off + office_on, {}, "WireGuard"},
      {"a filter beside a VPN", wireguard_ps, lulu, wg_on, {{{"LuLu", "WireGuard"}, "filter_and_vpn"}}, "WireGuard"},
      // wireguard-go by hand, with nothing of WireGuard's own: no one's.
      {"a generic program alone", "  813 /usr/local/bin/wireguard-go\n", "", "", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VpnScan scan;
    scan.traces = parse_process_traces(c.ps);
    for (VpnTrace& t : parse_service_traces(c.services)) scan.traces.push_back(t);
    attribute_scan(vpn_catalogue(), rows(c.ps, c.extensions, c.services), scan);
    std::vector<std::pair<std::vector<std::string>, std::string>> conflicts;
    for (const VpnConflict& conflict : scan.conflicts) conflicts.push_back({conflict.apps, conflict.kind});
    EXPECT_EQ(c.conflicts, conflicts);
    for (const VpnTrace& t : scan.traces) {
      if (t.label == "wireguard-go") {
        EXPECT_EQ(c.generic_app, t.app);
      }
      if (t.category == "service" && t.connection->name == "Office VPN") {
        EXPECT_FALSE(t.app.has_value());
      }
    }
  }
}

// The network probe's records named by the same marks: a route by its
// gateway only beside a mark of its client's own, since a range alone is
// anyone's.
TEST(AttributeNetwork, RecordsByTheirMarksRangesOnlyWithAMark) {
  const RouteRow tailnet{"100.64/10", "100.100.100.100", "utun3", "inet"};
  const RouteRow leftover{"0/1", "10.64.0.1", "utun4", "inet"};
  const ProcessRow tailscaled{"77", "tailscaled", "/usr/local/bin/tailscaled", std::nullopt};
  const ProcessRow wg_go{"813", "wireguard-go", "/usr/local/bin/wireguard-go", std::nullopt};
  const NcService wireguard{"D1B3", "WireGuard", "VPN (com.wireguard.macos)", "Connected"};
  const struct {
    const char* name;
    std::vector<ProcessRow> processes;
    std::vector<NcService> connections;
    std::vector<std::optional<std::string>> routes, processes_named;
    std::optional<std::string> quad100 = std::nullopt;  // what 100.100.100.100 as a DNS server is
  } cases[] = {
      {"Tailscale running", {tailscaled}, {}, {"Tailscale", std::nullopt}, {"Tailscale"}, "Tailscale"},
      {"its range with nothing of Tailscale's", {}, {}, {std::nullopt, std::nullopt}, {}},
      {"wireguard-go beside WireGuard's connection", {wg_go}, {wireguard}, {std::nullopt, std::nullopt},
       {"WireGuard"}},
      {"wireguard-go alone", {wg_go}, {}, {std::nullopt, std::nullopt}, {std::nullopt}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    NetworkState state;
    state.routes = {tailnet, leftover};
    state.processes = c.processes;
    state.connections = c.connections;
    state.dns_servers = {"100.100.100.100", "192.168.1.1"};
    attribute_network(vpn_catalogue(), state);
    EXPECT_EQ(c.routes, state.route_apps);
    EXPECT_EQ(c.processes_named, state.process_apps);
    EXPECT_EQ((std::vector<std::optional<std::string>>{c.quad100, std::nullopt}), state.dns_server_apps);
  }
}

}  // namespace
}  // namespace medic
