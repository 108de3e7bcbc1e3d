// scutil's printed answers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"

namespace medic {

// One connection service of `scutil --nc list`:
// `* (Connected)      ID VPN (com.example) "Name"      [VPN:com.example]`.
struct NcService {
  std::string id;      // the column after the state
  std::string name;    // between the first and the last quote, "" without
  std::string kind;    // what stands between the id and the name ("VPN (com.example)", "PPP --> L2TP")
  std::string status;  // scutil's word: "Connected", "Disconnected", …
  Json to_json() const;  // keys id, name, kind, status
  bool operator==(const NcService&) const = default;
};

// One service line; none for the heading or anything else.
std::optional<NcService> read_nc_line(std::string_view line);

// Every service line; the heading and anything else are skipped.
std::vector<NcService> parse_nc_list(std::string_view output);

// Whether the list holds the service, by its id or its name (scutil --nc
// stop takes either).
bool nc_lists(const std::vector<NcService>& services, std::string_view service);

// `scutil --dns`: every "nameserver[N] : ADDRESS" of every resolver,
// sorted, each once.
std::vector<std::string> parse_dns_servers(std::string_view scutil_dns);

// One resolver of `scutil --dns`.
struct DnsResolver {
  // Listed under "DNS configuration (for scoped queries)".
  bool scoped_section = false;
  std::string domain;  // "" for none; without a final "."
  std::vector<std::string> search_domains, nameservers;
  std::string interface;      // the name in "if_index : 17 (utun2)"; "" for none
  std::optional<int> port;    // "port : 53"
  bool supplemental = false;  // its flags say so
  bool scoped = false;
  bool operator==(const DnsResolver&) const = default;
};
// Every resolver of every section, in order; anything else is skipped.
std::vector<DnsResolver> read_scutil_dns(std::string_view scutil_dns);

// Proxies of one dictionary of `scutil --proxy`: "host:port" of each
// enabled one, and whether a proxy auto-configuration is on.
struct ProxySet {
  std::optional<std::string> web, secure_web, socks;
  bool auto_config = false;
  bool any() const { return web || secure_web || socks || auto_config; }
  bool operator==(const ProxySet&) const = default;
};

// Proxies for one interface only (under __SCOPED__) or for one domain
// (under __SUPPLEMENTAL__, its SupplementalMatchDomain).
struct ScopedProxySet : ProxySet {
  std::string scope;
  bool domain = false;  // a domain's, not an interface's
  bool operator==(const ScopedProxySet&) const = default;
};

// The system's proxies from `scutil --proxy`, read by its structure: the
// Mac's own are the outer dictionary's keys alone; `scoped` lists, in
// order, each interface's and domain's that has one enabled.
struct SystemProxies : ProxySet {
  std::vector<ScopedProxySet> scoped;
};
SystemProxies parse_system_proxies(std::string_view scutil_proxy);

}  // namespace medic
