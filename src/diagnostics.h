// The network probe: what a VPN client left behind in the Mac's network
// configuration, read from the standard tools and judged healthy or not.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/context.h"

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

  Json to_json() const;
  // All eight keys are required and typed; other keys are ignored.
  static std::optional<NetworkState> from_json(const Json& value);
  bool operator==(const NetworkState&) const = default;
};

// Parsers of the probe's tools. Each takes decoded text and never fails:
// lines it does not recognise are skipped.
std::vector<std::string> parse_dns_servers(std::string_view scutil_dns);
std::vector<std::string> parse_utun_interfaces(std::string_view ifconfig_l);
std::vector<std::string> parse_suspicious_routes(std::string_view netstat_rn);
std::vector<std::string> parse_vpn_processes(std::string_view ps_pid_comm);
std::vector<std::string> parse_network_services(std::string_view listallnetworkservices);
bool proxy_block_enabled(std::string_view getproxy);
std::string proxy_hostport(std::string_view getproxy);

// The proxy entries of one service from its five getter outputs, in the
// order -getwebproxy, -getsecurewebproxy, -getsocksfirewallproxy,
// -getautoproxyurl, -getproxyautodiscovery.
std::vector<std::string> service_proxies(std::string_view service,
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
NetworkState diagnose_network(const Context& ctx);

}  // namespace medic
