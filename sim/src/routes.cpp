// The routing tables, "routes" (IPv4) and "routes6": netstat -rn -f inet|inet6
// prints them in the real layout; route -n get default reads the default;
// as root, route -n delete -net NETWORK and -inet6 DEST -interface IF remove one.
#include <arpa/inet.h>

#include <array>
#include <cstdlib>
#include <optional>

#include "sim.h"

namespace sim {
namespace {

// "0.0.0.0/1" and "0/1" name the same network.
std::string normalise_network(const std::string& destination) {
  size_t slash = destination.find('/');
  std::string net = destination.substr(0, slash);
  std::string suffix = slash == std::string::npos ? "" : destination.substr(slash);
  int dots = 0;
  for (char c : net) dots += c == '.';
  for (; dots < 3; ++dots) net += ".0";
  return net + suffix;
}

// A destination as netstat prints it ("default", "127", "192.168.1",
// "0/1", "10.64.0.1", "fe80::%en0/64", "::/1") as address bytes and a
// prefix length; none when it is not one.
struct Prefix {
  std::array<unsigned char, 16> bytes{};
  int length = 0;
};

std::optional<Prefix> parse_prefix(const std::string& destination, bool inet6) {
  Prefix out;
  if (destination == "default") return out;
  const size_t slash = destination.find('/');
  std::string net = destination.substr(0, slash);
  if (const size_t scope = net.find('%'); scope != std::string::npos) net.erase(scope);
  if (inet6) {
    if (::inet_pton(AF_INET6, net.c_str(), out.bytes.data()) != 1) return std::nullopt;
    out.length = 128;
  } else {
    int dots = 0;
    for (char c : net) dots += c == '.';
    out.length = 8 * (dots + 1);  // "192.168.1" is a /24
    for (; dots < 3; ++dots) net += ".0";
    if (::inet_pton(AF_INET, net.c_str(), out.bytes.data()) != 1) return std::nullopt;
  }
  if (slash != std::string::npos) out.length = std::atoi(destination.c_str() + slash + 1);
  return out;
}

bool within(const Prefix& prefix, const std::array<unsigned char, 16>& address) {
  for (int bit = 0; bit < prefix.length; ++bit) {
    const int mask = 0x80 >> (bit % 8);
    if ((prefix.bytes[bit / 8] & mask) != (address[bit / 8] & mask)) return false;
  }
  return true;
}

// A tunnel no process holds and that is not macOS's own carries nothing.
bool dead(Json& state, const std::string& netif) {
  if (netif.rfind("utun", 0) != 0 || held(state, netif)) return false;
  const Json* interface = find_in(state, "interfaces", "name", netif);
  return !(interface && flag_of(*interface, "system"));
}

ToolOutput get_default(Json& state) {
  Json* route = find_in(state, "routes", "destination", "default");
  if (!route) return {"", "route: writing to routing socket: not in table\n", 1};
  // A tunnel's own default route has an interface, not an address, as gateway.
  std::string gateway = text_of(*route, "gateway"), netif = text_of(*route, "netif");
  bool via_address = gateway != netif && gateway.rfind("link#", 0) != 0;
  return {"   route to: default\ndestination: default\n       mask: default\n" +
          (via_address ? "    gateway: " + gateway + "\n" : "") + "  interface: " + netif +
          "\n      flags: <UP,GATEWAY,DONE,STATIC,PRCLONING,GLOBAL>\n"
          " recvpipe  sendpipe  ssthresh  rtt,msec    rttvar  hopcount      mtu     expire\n"
          "       0         0         0         0         0         0      1500         0 \n"};
}

}  // namespace

bool dead_tunnel_route(Json& state) {
  // The check host's addresses (as its name resolves on this Mac).
  const Json& listed = field(state, "check_host_addresses");
  const std::vector<std::string> addresses =
      listed.is_array() ? listed.get<std::vector<std::string>>() : std::vector<std::string>{"17.253.144.10", "2620:149:a44::10"};
  for (const std::string& address : addresses) {
    const bool inet6 = address.find(':') != std::string::npos;
    std::array<unsigned char, 16> bytes{};
    if (::inet_pton(inet6 ? AF_INET6 : AF_INET, address.c_str(), bytes.data()) != 1) continue;
    // The route the packets take: the longest prefix that holds the address.
    const Json* best = nullptr;
    int best_length = -1;
    for (const Json& route : list_of(state, inet6 ? "routes6" : "routes")) {
      std::optional<Prefix> prefix = parse_prefix(text_of(route, "destination"), inet6);
      if (prefix && prefix->length > best_length && within(*prefix, bytes)) {
        best = &route;
        best_length = prefix->length;
      }
    }
    if (best && dead(state, text_of(*best, "netif"))) return true;
  }
  return false;
}

ToolOutput route(Call& call) {
  const auto& a = call.args;
  if (a.size() == 3 && a[0] == "-n" && a[1] == "get" && a[2] == "default") return get_default(call.state);
  const bool inet6 = a.size() == 6 && a[2] == "-inet6" && a[4] == "-interface";
  if (!(a.size() >= 4 && a[0] == "-n" && a[1] == "delete" && (inet6 || (a.size() == 4 && a[2] == "-net")))) {
    return usage("route");
  }
  if (!call.as_root) return {"", "route: must be root to alter routing table\n", 1};
  Json& routes = list_of(call.state, inet6 ? "routes6" : "routes");
  for (size_t i = 0; i < routes.size(); ++i) {
    if (normalise_network(text_of(routes[i], "destination")) != normalise_network(a[3])) continue;
    if (inet6 && text_of(routes[i], "netif") != a[5]) continue;
    std::string gateway = text_of(routes[i], "gateway");
    routes.erase(i);
    call.changed = true;
    return {"delete net " + a[3] + ": gateway " + gateway + "\n"};
  }
  return {"", "route: writing to routing socket: not in table\ndelete net " + a[3] + ": not in table\n", 1};
}

ToolOutput netstat(Call& call) {
  const auto& a = call.args;
  if (!(a.size() == 3 && a[0] == "-rn" && a[1] == "-f" && (a[2] == "inet" || a[2] == "inet6"))) return usage("netstat");
  // IPv6 addresses need wider columns.
  const bool inet6 = a[2] == "inet6";
  const size_t address = inet6 ? 40 : 19, flags = inet6 ? 20 : 16;
  std::string out = std::string("Routing tables\n\n") + (inet6 ? "Internet6:\n" : "Internet:\n");
  out += pad("Destination", address) + pad("Gateway", address) + pad("Flags", flags) + "Netif Expire\n";
  for (const Json& route : list_of(call.state, inet6 ? "routes6" : "routes")) {
    std::string line = pad(text_of(route, "destination"), address) + pad(text_of(route, "gateway"), address) +
                       pad(text_of(route, "flags", "UGSc"), flags) + pad(text_of(route, "netif"), 5, true);
    std::string expire = text_of(route, "expire");
    if (!expire.empty()) line += " " + pad(expire, 6, true);
    out += line + "\n";
  }
  return {out};
}

}  // namespace sim
