// The routing tables, "routes" (IPv4) and "routes6": netstat -rn -f inet|inet6
// prints them in the real layout; route -n get default reads the default;
// as root, route -n delete -net NETWORK and -inet6 DEST -interface IF remove one.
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

// What full-tunnel VPNs put in place of the default route, IPv4 and IPv6.
bool half_default(const std::string& destination) {
  for (const char* half : {"0.0.0.0/1", "128.0.0.0/1", "::/1", "8000::/1", "2000::/4", "3000::/4", "fc00::/7"}) {
    if (destination == half || normalise_network(destination) == half) return true;
  }
  return false;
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
  for (const char* table : {"routes", "routes6"}) {
    for (const Json& route : list_of(state, table)) {
      std::string netif = text_of(route, "netif");
      if (half_default(text_of(route, "destination")) && netif.rfind("utun", 0) == 0 && !held(state, netif)) return true;
    }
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
