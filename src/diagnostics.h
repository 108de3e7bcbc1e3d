// The network probe: what a VPN client left behind in the Mac's network
// configuration, read from the standard tools and judged healthy or not.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/context.h"
#include "core/json.h"
#include "resolver_files.h"
#include "vpn_clients.h"
#include "tools/netstat.h"
#include "tools/ps.h"
#include "tools/scutil.h"
#include "tools/systemextensionsctl.h"
#include "tools/ifconfig.h"
#include "tools/networksetup.h"

namespace medic {

struct NetworkState {
  std::vector<std::string> dns_servers;        // sorted by byte value, no duplicates
  std::vector<std::string> utun_interfaces;    // as the system lists them
  std::vector<std::string> suspicious_routes;  // whole trimmed routing-table lines
  std::vector<std::string> pf_anchors;
  std::vector<std::string> vpn_processes;      // "PID command" lines
  std::vector<std::string> system_extensions;  // every non-empty listing line
  std::vector<std::string> proxies;            // "Service — KIND: host:port"
  bool healthy = false;
  // False when pfctl was refused (it needs root): pf_anchors then says
  // nothing about the anchors. Absent from older restore points: true.
  bool pf_readable = true;
  // Connected connection services, as `scutil --nc list` shows them.
  std::vector<std::string> connected_services;

  // The same findings as typed records, for the window to word (answered by
  // diagnose_network, not kept in a restore point): one route per
  // suspicious route in the same order, one process per VPN process line,
  // every extension row, every connection service.
  std::vector<RouteRow> routes;
  std::vector<ProcessRow> processes;
  std::vector<ExtensionRow> extensions;
  std::vector<NcService> connections;
  // One per proxy line, same order: {service, kind ("http", "https",
  // "socks", "pac", "discovery"), address ("host:port", the URL, "—" when
  // none, "On" for discovery)}.
  struct Proxy {
    std::string service, kind, address;
    Json to_json() const;
    bool operator==(const Proxy&) const = default;
  };
  std::vector<Proxy> proxy_settings;
  // The per-domain rules of /etc/resolver; the check's answer only.
  std::vector<ResolverFile> resolver_files;
  // The VPN app of the catalogue each route, process, extension and
  // connection above came from, in their order; none when nothing names
  // it. Answered as each record's "vpn_app".
  std::vector<std::optional<std::string>> route_apps, process_apps, extension_apps, connection_apps;
  // The same for each of dns_servers: answered as "dns_server_apps", in
  // their order.
  std::vector<std::optional<std::string>> dns_server_apps;
  // Supplemental or scoped resolvers bound to an interface that is gone
  // (configd keeps them until the VPN app or a restart clears them): keys
  // "interface", "domains", "nameservers". The check's answer only.
  std::vector<Json> dead_tunnel_resolvers;

  Json to_json() const;
  // The tools whose output was cut at the read-only limit ("netstat -rn -f
  // inet"): what was read from them may be incomplete. Not stored.
  std::vector<std::string> incomplete;

  // diagnose_network's answer: to_json(), "incomplete" and the typed
  // records "routes", "processes", "extensions", "connections",
  // "proxy_settings".
  Json answer_json() const;
  // The first eight keys are required and typed; pf_readable and
  // connected_services may be absent (older restore points); other keys are
  // ignored.
  static std::optional<NetworkState> from_json(const Json& value);
  bool operator==(const NetworkState&) const = default;
};

// The probe's own readings of its tools' rows. Each takes decoded text and
// never fails: lines it does not recognise are skipped.
// The IPv4 half-default routes (see is_half_default_route), whole lines.
std::vector<std::string> parse_suspicious_routes(std::string_view netstat_rn);

// The IPv6 half-default routes of full-tunnel VPNs, which a crashed client
// leaves behind: "::/1" and "8000::/1" (wg-quick), "2000::/4", "3000::/4"
// and "fc00::/7" (OpenVPN); exactly these destinations.
bool is_half_default_route6(std::string_view destination);

// An IPv6 route into a tunnel: its destination and utun.
struct TunnelRoute6 {
  std::string destination, interface;
};
// The route of a `netstat -rn -f inet6` line when its destination is an
// IPv6 half-default one and its interface a utun; none otherwise (macOS's
// own "default fe80::%utun0 …", a VPN's "default … utunN", other prefixes).
std::optional<TunnelRoute6> suspicious_route6(std::string_view line);
// Those lines, whole and trimmed, in order. Tables with or without a header,
// the Refs/Use/Mtu columns or the IPv4 section, or cut off, all read alike.
std::vector<std::string> parse_suspicious_routes6(std::string_view netstat_inet6);

// The utun interfaces that are macOS's own (iCloud, Continuity): in the
// full `ifconfig` listing they hold no IPv4 address and only link-local
// ("fe80:") IPv6 ones. One that carries a suspicious route never is.
std::vector<std::string> system_tunnels(std::string_view ifconfig, const std::vector<std::string>& suspicious_routes);

// Connected services among `scutil --nc list` lines, trimmed; every
// service's row goes to `rows` when given.
std::vector<std::string> parse_connected_services(std::string_view scutil_nc_list,
                                                  std::vector<NcService>* rows = nullptr);
// Names each route, process, extension, connection, resolver file and DNS
// server of the state by the catalogue: by its own marks; a generic
// program, or a route's gateway or a DNS server in a client's documented
// tunnel range, only when that client shows a mark of its own here too. A
// proxy shows no mark of its maker: it is never named. Ranges alone never
// name anyone: private and shared ranges are everyone's.
void attribute_network(const VpnCatalogue& catalogue, NetworkState& state);

// The lines of VPN-like programs, trimmed; their rows go to `rows` when given.
// `running`, when given, gets every program's name, VPN-like or not, from
// the same pass.
std::vector<std::string> parse_vpn_processes(std::string_view ps_pid_comm, std::vector<ProcessRow>* rows = nullptr,
                                             std::set<std::string>* running = nullptr);

// The proxy entries of one service from its five getter outputs, in the
// order -getwebproxy, -getsecurewebproxy, -getsocksfirewallproxy,
// -getautoproxyurl, -getproxyautodiscovery.
std::vector<std::string> service_proxies(std::string_view service,
                                         const std::vector<std::string>& outputs);
// The same entries as records, in the same order.
std::vector<NetworkState::Proxy> service_proxy_rows(std::string_view service,
                                                    const std::vector<std::string>& outputs);

// True when the route's network is 0.0.0.0/1 or 128.0.0.0/1 in any form
// netstat prints ("0/1", "128.0/1", "0.0.0.0/1", ...).
bool is_half_default_route(std::string_view destination);

// The health rule: some DNS entry is non-empty, no suspicious route, no proxy.
bool judge_healthy(const NetworkState& state);

// The network service names (disabled ones included, without their "*").
std::vector<std::string> network_services(const Context& ctx);

// Runs the whole probe, appends its "network"/"diagnose" record and returns
// the state. Never fails: a tool that cannot run leaves its lists empty.
// From `scutil --dns` and `ifconfig -l`: the supplemental and scoped
// resolvers whose interface is gone, one entry per interface.
Json dead_tunnel_resolvers(std::string_view scutil_dns, std::string_view ifconfig_l);

NetworkState diagnose_network(const Context& ctx);

}  // namespace medic
