/*
 * Takes a picture of the Mac's network settings by running read-only system tools, and judges
 * whether traffic is left altered by a VPN or proxy. diagnose_network runs one batch of tools,
 * hands each output to a parser that works on text alone, then runs a second batch that asks for
 * the proxies of each network service found by the first. The parsers fill one NetworkState, which
 * judge_healthy and then attribute_network read, so both must come after the parsing. The state
 * turns into JSON in a short form that from_json can read back and a fuller form for answers.
 */
#include "diagnostics.h"

#include <algorithm>
#include <set>

#include "core/process.h"
#include "core/text.h"
#include "logger.h"
#include "vpn.h"

namespace medic {
namespace {

// The order is a contract: service_proxy_rows reads the outputs by these positions, and
// diagnose_network finds them in steps of five. A new option needs changes in both.
const char* const kProxyGetters[] = {"-getwebproxy", "-getsecurewebproxy",
                                     "-getsocksfirewallproxy", "-getautoproxyurl",
                                     "-getproxyautodiscovery"};

// Fails on a missing key, a value that is not an array, or any item that is not a string. Items
// before the bad one stay in the vector, so on failure the caller must discard it.
bool read_string_array(const Json& value, const char* key, std::vector<std::string>& into) {
  auto it = value.find(key);
  if (it == value.end() || !it->is_array()) return false;
  for (const Json& item : *it) {
    if (!item.is_string()) return false;
    into.push_back(item.get<std::string>());
  }
  return true;
}

// One dotted-decimal octet of a shortened network number.
bool octet(std::string_view text, int& value) {
  // Three digits at most keep the value at 999 or less, so the sum cannot overflow before the
  // final range test.
  if (text.empty() || text.size() > 3) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return value <= 255;
}

}  // namespace

// from_json reads these same keys back, so renaming one here makes older saved states unreadable
// or silently loses the value. The detailed rows are left to answer_json.
Json NetworkState::to_json() const {
  Json out = Json::object();
  out["dns_servers"] = string_array(dns_servers);
  out["utun_interfaces"] = string_array(utun_interfaces);
  out["suspicious_routes"] = string_array(suspicious_routes);
  out["pf_anchors"] = string_array(pf_anchors);
  out["vpn_processes"] = string_array(vpn_processes);
  out["system_extensions"] = string_array(system_extensions);
  out["proxies"] = string_array(proxies);
  out["healthy"] = healthy;
  out["pf_readable"] = pf_readable;
  out["connected_services"] = string_array(connected_services);
  return out;
}

Json NetworkState::Proxy::to_json() const {
  return {{"service", service}, {"kind", kind}, {"address", address}};
}

namespace {

// The records, each with its "vpn_app" (null when none or not named).
template <typename Record>
Json named_records(const std::vector<Record>& records, const std::vector<std::optional<std::string>>& apps) {
  Json out = Json::array();
  for (size_t i = 0; i < records.size(); ++i) {
    Json entry = records[i].to_json();
    // The names are matched to the records by position; a list that is too short, as before
    // attribute_network has run, gives null.
    entry["vpn_app"] = i < apps.size() && apps[i] ? Json(*apps[i]) : Json(nullptr);
    out.push_back(std::move(entry));
  }
  return out;
}

bool in_range(std::string_view address, std::string_view cidr) {
  const size_t slash = cidr.find('/');
  std::optional<uint32_t> ip = read_ipv4(address), net = read_ipv4(cidr.substr(0, slash));
  // A range without a slash stops here, before slash + 1 is used below.
  if (!ip || !net || slash == std::string_view::npos) return false;
  int bits = 0;
  for (char c : cidr.substr(slash + 1)) {
    // Stopping once bits has passed 32 keeps a long run of digits from overflowing the int.
    if (c < '0' || c > '9' || bits > 32) return false;
    bits = bits * 10 + (c - '0');
  }
  // Also rejects /0, which would match every address, and an empty length, which leaves bits at 0.
  if (bits < 1 || bits > 32) return false;
  // A shift by 32 on a 32-bit value is undefined, so a full-length prefix gets its mask directly.
  const uint32_t mask = bits == 32 ? 0xffffffffu : ~(0xffffffffu >> bits);
  return (*ip & mask) == (*net & mask);
}

}  // namespace

// Names clients in two stages. Marks that identify a client by themselves come first and collect
// it in shown; weaker evidence, a generic program name or an address range, then counts only for
// clients already there. Moving the second stage up would leave it with an incomplete set. The
// lists are cleared first, so a repeated call does not append to old names and positions still
// match the rows.
void attribute_network(const VpnCatalogue& catalogue, NetworkState& state) {
  std::set<const VpnClient*> shown;
  auto named = [&](const VpnClient* client) -> std::optional<std::string> {
    if (!client) return std::nullopt;
    shown.insert(client);
    return client->name;
  };
  state.process_apps.clear();
  for (const ProcessRow& p : state.processes) {
    state.process_apps.push_back(named(client_of(catalogue, {"", p.program, p.app.value_or(""), "", ""})));
  }
  state.extension_apps.clear();
  for (const ExtensionRow& e : state.extensions) {
    state.extension_apps.push_back(named(client_of(catalogue, {e.bundle_id, "", "", "", ""})));
  }
  state.connection_apps.clear();
  for (const NcService& c : state.connections) {
    state.connection_apps.push_back(named(client_of(catalogue, {nc_provider(c.kind), "", "", "", ""})));
  }
  for (const ResolverFile& f : state.resolver_files) {
    // The returned name is dropped on purpose: the call matters because it adds the client to
    // shown, so a resolver file alone is enough to let the later stage name its routes and
    // servers.
    if (f.added_by) named(client_of(catalogue, {"", "", "", "", *f.added_by}));
  }
  // Then what is this client's only beside a mark of its own.
  for (size_t i = 0; i < state.processes.size(); ++i) {
    // A name from the first stage is never replaced by a weaker match.
    if (state.process_apps[i]) continue;
    for (const VpnClient* client : generic_clients_of(catalogue, state.processes[i].program)) {
      // A generic program name proves nothing by itself; without another mark of the same client
      // the process stays unnamed.
      if (shown.count(client)) {
        state.process_apps[i] = client->name;
        break;
      }
    }
  }
  // Looks through the ranges of clients in shown only, since private tunnel ranges can be shared
  // by unrelated networks.
  auto by_range = [&](std::string_view address) -> std::optional<std::string> {
    for (const VpnClient* client : shown) {
      for (const std::string& range : client->tunnel_ranges) {
        if (in_range(address, range)) return client->name;
      }
    }
    return std::nullopt;
  };
  state.route_apps.clear();
  for (const RouteRow& route : state.routes) state.route_apps.push_back(by_range(route.gateway));
  state.dns_server_apps.clear();
  for (const std::string& server : state.dns_servers) state.dns_server_apps.push_back(by_range(server));
}

// Extends to_json with the rows, the names from attribute_network and the findings that from_json
// does not restore.
Json NetworkState::answer_json() const {
  Json out = to_json();
  out["routes"] = named_records(routes, route_apps);
  out["processes"] = named_records(processes, process_apps);
  out["extensions"] = named_records(extensions, extension_apps);
  out["connections"] = named_records(connections, connection_apps);
  Json servers = Json::array();
  // One entry per DNS server, null where unnamed, so a reader can pair this list with dns_servers
  // by index.
  for (size_t i = 0; i < dns_servers.size(); ++i) {
    servers.push_back(i < dns_server_apps.size() && dns_server_apps[i] ? Json(*dns_server_apps[i]) : Json(nullptr));
  }
  out["dns_server_apps"] = std::move(servers);
  out["proxy_settings"] = json_array(proxy_settings);
  out["incomplete"] = string_array(incomplete);
  out["resolver_files"] = json_array(resolver_files);
  out["dead_tunnel_resolvers"] = dead_tunnel_resolvers;
  return out;
}

// Accepts only a whole state: a missing or ill-typed older key gives none rather than a partly
// filled one. Rows and client names are not read, so they stay empty in the result.
std::optional<NetworkState> NetworkState::from_json(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  NetworkState s;
  if (!read_string_array(value, "dns_servers", s.dns_servers) ||
      !read_string_array(value, "utun_interfaces", s.utun_interfaces) ||
      !read_string_array(value, "suspicious_routes", s.suspicious_routes) ||
      !read_string_array(value, "pf_anchors", s.pf_anchors) ||
      !read_string_array(value, "vpn_processes", s.vpn_processes) ||
      !read_string_array(value, "system_extensions", s.system_extensions) ||
      !read_string_array(value, "proxies", s.proxies)) {
    return std::nullopt;
  }
  auto healthy = value.find("healthy");
  if (healthy == value.end() || !healthy->is_boolean()) return std::nullopt;
  s.healthy = healthy->get<bool>();
  // Newer keys: absent from older files, wrong when present and ill-typed.
  if (auto readable = value.find("pf_readable"); readable != value.end()) {
    if (!readable->is_boolean()) return std::nullopt;
    s.pf_readable = readable->get<bool>();
  }
  // The presence test is needed because read_string_array reports an absent key as a failure too.
  if (value.contains("connected_services") &&
      !read_string_array(value, "connected_services", s.connected_services)) {
    return std::nullopt;
  }
  return s;
}

bool is_half_default_route(std::string_view destination) {
  size_t slash = destination.find('/');
  if (slash == std::string_view::npos || destination.substr(slash + 1) != "1") return false;
  std::string_view network = destination.substr(0, slash);
  int octets[4] = {0, 0, 0, 0};
  int count = 0;
  for (;;) {
    size_t dot = network.find('.');
    // The count is tested before the array is indexed, so a fifth octet is refused and not written
    // past the end.
    if (count == 4 || !octet(network.substr(0, dot), octets[count])) return false;
    ++count;
    if (dot == std::string_view::npos) break;
    network.remove_prefix(dot + 1);
  }
  return (octets[0] == 0 || octets[0] == 128) && octets[1] == 0 && octets[2] == 0 &&
         octets[3] == 0;
}

std::vector<std::string> parse_suspicious_routes(std::string_view netstat_rn) {
  std::vector<std::string> out;
  for (std::string& line : lines_nonempty(netstat_rn)) {
    std::vector<std::string> parts = words(line);
    // The words are copies of their own, so the line can be moved out whole, as netstat printed
    // it.
    if (!parts.empty() && is_half_default_route(parts.front())) out.push_back(std::move(line));
  }
  return out;
}

std::vector<std::string> parse_vpn_processes(std::string_view ps_pid_comm, std::vector<ProcessRow>* rows,
                                             std::set<std::string>* running) {
  std::vector<std::string> out;
  for (std::string_view raw : split_lines(ps_pid_comm)) {
    std::optional<ProcessRow> row = read_pid_comm_line(raw);
    // Comes before the VPN filter, since running must name every program read and not just the
    // matches.
    if (row && running) running->insert(row->program);
    if (!row || !matches_vpn(row->program)) continue;
    // The line and its row are added together, so the result and rows stay in step when rows
    // starts empty.
    out.emplace_back(trim(raw));
    if (rows) rows->push_back(std::move(*row));
  }
  return out;
}

// outputs must hold five texts in the order of kProxyGetters; none of the indexes is checked. A
// setting that is switched off gives no row.
std::vector<NetworkState::Proxy> service_proxy_rows(std::string_view service,
                                                    const std::vector<std::string>& outputs) {
  static constexpr const char* kKinds[] = {"http", "https", "socks"};
  std::vector<NetworkState::Proxy> out;
  std::string name(service);
  for (int i = 0; i < 3; ++i) {
    if (proxy_block_enabled(outputs[i])) out.push_back({name, kKinds[i], proxy_hostport(outputs[i])});
  }
  if (proxy_block_enabled(outputs[3])) {
    // Stands in when the automatic proxy is on but no URL line is found.
    std::string url = "—";
    for (std::string_view raw : split_lines(outputs[3])) {
      std::string_view line = trim(raw);
      if (starts_with(line, "URL:")) {
        url = std::string(trim(line.substr(4)));
        break;
      }
    }
    out.push_back({name, "pac", url});
  }
  // The match is case-sensitive, and "Off" does not contain "On".
  if (contains(outputs[4], "On")) out.push_back({name, "discovery", "On"});
  return out;
}

std::vector<std::string> service_proxies(std::string_view service,
                                         const std::vector<std::string>& outputs) {
  // The lines as the restore point keeps them: "Wi-Fi — SOCKS: 127.0.0.1:1080".
  static const std::pair<std::string_view, std::string_view> kWords[] = {
      {"http", "HTTP"}, {"https", "HTTPS"}, {"socks", "SOCKS"}, {"pac", "PAC"}, {"discovery", "Auto Discovery"}};
  std::vector<std::string> out;
  // Built from the same rows as the structured form, so both list the same settings in the same
  // order. A new kind needs a word in the table above, or its line is left out here.
  for (const NetworkState::Proxy& p : service_proxy_rows(service, outputs)) {
    for (const auto& [kind, word] : kWords) {
      if (p.kind == kind) out.push_back(p.service + " — " + std::string(word) + ": " + p.address);
    }
  }
  return out;
}

// ::/1 and 8000::/1 halve the whole IPv6 space, 2000::/4 and 3000::/4 halve the global unicast
// block 2000::/3, and fc00::/7 holds the unique local addresses. The comparison is by exact text,
// so another spelling of the same prefix does not match.
bool is_half_default_route6(std::string_view destination) {
  for (std::string_view half : {"::/1", "8000::/1", "2000::/4", "3000::/4", "fc00::/7"}) {
    if (destination == half) return true;
  }
  return false;
}

std::optional<TunnelRoute6> suspicious_route6(std::string_view line) {
  std::vector<std::string> parts = words(line);
  if (parts.empty() || !is_half_default_route6(parts.front())) return std::nullopt;
  std::string interface = route_interface(line);
  // Stricter than the IPv4 test: the prefix counts only when its route leaves through a utun
  // interface.
  if (!starts_with(interface, "utun")) return std::nullopt;
  return TunnelRoute6{parts.front(), interface};
}

std::vector<std::string> parse_suspicious_routes6(std::string_view netstat_inet6) {
  std::vector<std::string> out;
  for (std::string& line : lines_nonempty(netstat_inet6)) {
    if (suspicious_route6(line)) out.push_back(std::move(line));
  }
  return out;
}

// Picks the utun interfaces that have a link-local IPv6 address and no other, and carry none of
// the given routes. An otherwise matching utun3 is left out as soon as one suspicious route goes
// through it.
std::vector<std::string> system_tunnels(std::string_view ifconfig,
                                        const std::vector<std::string>& suspicious_routes) {
  std::vector<std::string> out;
  for (const InterfaceAddresses& a : read_ifconfig_listing(ifconfig)) {
    if (!starts_with(a.name, "utun") || a.inet || a.other6 || !a.link_local6) continue;
    bool carries = false;
    for (const std::string& route : suspicious_routes) carries = carries || route_interface(route) == a.name;
    if (!carries) out.push_back(a.name);
  }
  return out;
}

std::vector<std::string> parse_connected_services(std::string_view scutil_nc_list, std::vector<NcService>* rows) {
  std::vector<std::string> out;
  for (std::string& line : lines_nonempty(scutil_nc_list)) {
    std::optional<NcService> row = read_nc_line(line);
    if (!row) continue;
    // Only connected services are returned as lines, while rows gets each service that could be
    // read, whatever its status. The two lists therefore need not have the same length.
    if (row->status == "Connected") out.push_back(std::move(line));
    if (rows) rows->push_back(std::move(*row));
  }
  return out;
}

// Needs at least one non-empty DNS server, no suspicious route and no active proxy. Tunnels, VPN
// processes, extensions and packet filter anchors do not count against it, as they can exist
// without redirecting traffic.
bool judge_healthy(const NetworkState& state) {
  bool dns = std::any_of(state.dns_servers.begin(), state.dns_servers.end(),
                         [](const std::string& s) { return !s.empty(); });
  return dns && state.suspicious_routes.empty() && state.proxies.empty();
}

std::vector<std::string> network_services(const Context& ctx) {
  RunResult r = ctx.runner.run(read_only(ctx.platform, "networksetup", {"-listallnetworkservices"}));
  return parse_network_services(stdout_text(r));
}

// Finds resolvers tied to an interface that ifconfig no longer lists, as when a tunnel has gone
// but its DNS entry remains. Two such resolvers on utun4 that share a nameserver give one finding,
// with the domains of both and the nameserver once.
Json dead_tunnel_resolvers(std::string_view scutil_dns, std::string_view ifconfig_l) {
  const std::vector<std::string> present = words(ifconfig_l);
  Json out = Json::array();
  for (const DnsResolver& resolver : read_scutil_dns(scutil_dns)) {
    const bool per_domain = resolver.supplemental || resolver.scoped || resolver.scoped_section;
    // A general resolver, or one that names no interface, cannot be called dead by this test.
    if (!per_domain || resolver.interface.empty() ||
        std::find(present.begin(), present.end(), resolver.interface) != present.end()) {
      continue;
    }
    std::vector<std::string> domains = resolver.search_domains;
    // The resolver's own domain goes ahead of its search domains, and the duplicate check below
    // keeps that order.
    if (!resolver.domain.empty()) domains.insert(domains.begin(), resolver.domain);
    // One finding per interface: its resolvers come as a family.
    Json* same = nullptr;
    for (Json& found : out) {
      if (found["interface"] == resolver.interface) same = &found;
    }
    if (!same) {
      out.push_back({{"interface", resolver.interface}, {"domains", Json::array()}, {"nameservers", Json::array()}});
      // Taken after the push because growing the array may move its elements. The pointer is
      // looked up anew for each resolver, so it never outlives a later push.
      same = &out.back();
    }
    for (const std::string& domain : domains) {
      if (std::find((*same)["domains"].begin(), (*same)["domains"].end(), domain) == (*same)["domains"].end()) {
        (*same)["domains"].push_back(domain);
      }
    }
    for (const std::string& server : resolver.nameservers) {
      if (std::find((*same)["nameservers"].begin(), (*same)["nameservers"].end(), server) ==
          (*same)["nameservers"].end()) {
        (*same)["nameservers"].push_back(server);
      }
    }
  }
  return out;
}

// The position of each request is used as a number below, in r[3] and text[0] to text[8], so new
// tools belong at the end of the list.
NetworkState diagnose_network(const Context& ctx) {
  // The read-only tools are independent of each other: run them together,
  // then the proxy getters of every service together.
  const std::vector<RunRequest> first = {
      read_only(ctx.platform, "scutil", {"--dns"}),
      read_only(ctx.platform, "ifconfig", {"-l"}),
      read_only(ctx.platform, "netstat", {"-rn", "-f", "inet"}),
      read_only(ctx.platform, "pfctl", {"-s", "Anchors"}),
      read_only(ctx.platform, "ps", {"-Ao", "pid=,comm="}),
      read_only(ctx.platform, "systemextensionsctl", {"list"}),
      read_only(ctx.platform, "networksetup", {"-listallnetworkservices"}),
      read_only(ctx.platform, "netstat", {"-rn", "-f", "inet6"}),
      read_only(ctx.platform, "scutil", {"--nc", "list"}),
  };
  std::vector<RunResult> r = ctx.runner.run_many(first, ctx.platform.jobs);
  NetworkState state;
  // Must run before the loop below empties the results.
  state.incomplete = cut_outputs(first, r);
  // pfctl needs root: the user's run is refused and can tell nothing.
  state.pf_readable = r[3].succeeded();
  // Each output decoded once; the raw bytes go as soon as they are read.
  std::vector<std::string> text;
  for (RunResult& run : r) {
    text.push_back(stdout_text(run));
    run = RunResult();
  }
  state.dns_servers = parse_dns_servers(text[0]);
  state.utun_interfaces = parse_utun_interfaces(text[1]);
  state.suspicious_routes = parse_suspicious_routes(text[2]);
  for (const std::string& line : state.suspicious_routes) {
    if (std::optional<RouteRow> row = read_route_line(line, "inet")) state.routes.push_back(std::move(*row));
  }
  // IPv6 routes are added after the IPv4 ones in both lists. The row is read before the line is
  // moved away, and a line that cannot be read as a row still counts as suspicious.
  for (std::string& line : parse_suspicious_routes6(text[7])) {
    if (std::optional<RouteRow> row = read_route_line(line, "inet6")) state.routes.push_back(std::move(*row));
    state.suspicious_routes.push_back(std::move(line));
  }
  state.pf_anchors = lines_nonempty(text[3]);
  // Each line read once, for the lines as printed and their rows.
  state.connected_services = parse_connected_services(text[8], &state.connections);
  // Who runs now, from the same pass: for the resolver files a client that
  // has quit left.
  std::set<std::string> running;
  // Fills running as well, so it has to come before read_resolver_files.
  state.vpn_processes = parse_vpn_processes(text[4], &state.processes, &running);
  state.resolver_files = read_resolver_files(ctx.platform, running);
  state.dead_tunnel_resolvers = dead_tunnel_resolvers(text[0], text[1]);
  state.system_extensions = lines_nonempty(text[5]);
  state.extensions = read_systemextensionsctl_list(text[5]);
  std::vector<std::string> services = parse_network_services(text[6]);
  text.clear();

  std::vector<RunRequest> getters;
  // Services outside and options inside: this nesting puts the answer for service s and option k
  // at s * 5 + k, so the third option of the third service is at 12.
  for (const std::string& service : services) {
    for (const char* option : kProxyGetters) {
      getters.push_back(read_only(ctx.platform, "networksetup", {option, service}));
    }
  }
  std::vector<RunResult> answers = ctx.runner.run_many(getters, ctx.platform.jobs);
  for (std::string& line : cut_outputs(getters, answers)) state.incomplete.push_back(std::move(line));
  for (size_t s = 0; s < services.size(); ++s) {
    std::vector<std::string> outputs;
    for (size_t k = 0; k < 5; ++k) outputs.push_back(stdout_text(answers[s * 5 + k]));
    // The printed lines and the rows come from the same five outputs: the lines feed
    // judge_healthy, the rows the detailed answer.
    for (std::string& entry : service_proxies(services[s], outputs)) {
      state.proxies.push_back(std::move(entry));
    }
    for (NetworkState::Proxy& row : service_proxy_rows(services[s], outputs)) {
      state.proxy_settings.push_back(std::move(row));
    }
  }
  // Only now are the DNS servers, both kinds of route and the proxies complete; judged earlier, an
  // active proxy would be missed.
  state.healthy = judge_healthy(state);
  attribute_network(vpn_catalogue(), state);

  // The log entry holds counts for DNS servers and tunnels but the suspicious routes in full,
  // since they can explain an unhealthy verdict.
  Json detail = Json::object();
  detail["dns_count"] = state.dns_servers.size();
  detail["healthy"] = state.healthy;
  detail["suspicious_routes"] = string_array(state.suspicious_routes);
  detail["utun_count"] = state.utun_interfaces.size();
  append(ctx, "network", "diagnose", detail);
  return state;
}

}  // namespace medic
