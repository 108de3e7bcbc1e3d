// The routing table ("routes"): netstat -rn -f inet prints it in the real
// layout; route -n delete -net NETWORK, as root, removes a route.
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

}  // namespace

ToolOutput route(Call& call) {
  const auto& a = call.args;
  if (!(a.size() == 4 && a[0] == "-n" && a[1] == "delete" && a[2] == "-net")) return usage("route");
  if (!call.as_root) return {"", "route: must be root to alter routing table\n", 1};
  std::string wanted = normalise_network(a[3]);
  Json& routes = list_of(call.state, "routes");
  for (size_t i = 0; i < routes.size(); ++i) {
    if (normalise_network(text_of(routes[i], "destination")) != wanted) continue;
    std::string gateway = text_of(routes[i], "gateway");
    routes.erase(i);
    call.changed = true;
    return {"delete net " + a[3] + ": gateway " + gateway + "\n"};
  }
  return {"", "route: writing to routing socket: not in table\ndelete net " + a[3] + ": not in table\n", 1};
}

ToolOutput netstat(Call& call) {
  const auto& a = call.args;
  if (!(a.size() == 3 && a[0] == "-rn" && a[1] == "-f" && a[2] == "inet")) return usage("netstat");
  std::string out = "Routing tables\n\nInternet:\n";
  out += "Destination        Gateway            Flags           Netif Expire\n";
  for (const Json& route : list_of(call.state, "routes")) {
    std::string line = pad(text_of(route, "destination"), 19) + pad(text_of(route, "gateway"), 19) +
                       pad(text_of(route, "flags", "UGSc"), 16) + pad(text_of(route, "netif"), 5, true);
    std::string expire = text_of(route, "expire");
    if (!expire.empty()) line += " " + pad(expire, 6, true);
    out += line + "\n";
  }
  return {out};
}

}  // namespace sim
