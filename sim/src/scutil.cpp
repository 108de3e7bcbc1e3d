// scutil --dns (the resolvers of the enabled services, then the mDNS ones),
// scutil --proxy, scutil --get ComputerName, scutil --nc list and scutil
// --nc stop ID|NAME.
#include <algorithm>

#include "sim.h"

namespace sim {
namespace {

std::string resolver_list(Json& state) {
  std::string out = "DNS configuration\n";
  int n = 0;
  // A VPN that died without restoring the resolver leaves no nameserver
  // until mDNSResponder reloads its configuration.
  if (!flag_of(state, "dns_stale")) {
    for (Json& service : list_of(state, "services")) {
      if (!flag_of(service, "enabled", true)) continue;
      std::vector<std::string> servers = dns_servers_of(service);
      if (servers.empty()) continue;
      out += "\nresolver #" + std::to_string(++n) + "\n";
      for (size_t i = 0; i < servers.size(); ++i) {
        out += "  nameserver[" + std::to_string(i) + "] : " + servers[i] + "\n";
      }
      out += "  if_index : " + std::to_string(5 + n) + " (" + text_of(service, "device", "en0") +
             ")\n  flags    : Request A records\n  reach    : 0x00020002 (Reachable,Directly Reachable Address)\n";
    }
  }
  int order = 300000;
  for (const char* domain : {"local", "254.169.in-addr.arpa", "8.e.f.ip6.arpa", "9.e.f.ip6.arpa"}) {
    out += "\nresolver #" + std::to_string(++n) + "\n  domain   : " + domain +
           "\n  options  : mdns\n  timeout  : 5\n  flags    : Request A records\n"
           "  reach    : 0x00000000 (Not Reachable)\n  order    : " + std::to_string(order) + "\n";
    order += 200;
  }
  return out;
}

std::string connection_list(Json& state) {
  std::string out = "Available network connection services in the current set (*=enabled):\n";
  for (const Json& service : list_of(state, "nc_services")) {
    std::string status = "(" + text_of(service, "status", "Disconnected") + ")";
    out += flag_of(service, "enabled", true) ? "* " : "  ";
    out += pad(status, 17) + " " + text_of(service, "id") + " " + text_of(service, "type", "VPN") + " " +
           pad("\"" + text_of(service, "name") + "\"", 32) + " [" + text_of(service, "kind", "VPN") + "]\n";
  }
  return out;
}

ToolOutput stop_connection(Call& call, const std::string& id) {
  for (Json& service : list_of(call.state, "nc_services")) {
    if (text_of(service, "id") != id && text_of(service, "name") != id) continue;
    // Some services (a system VPN configuration) refuse a stop from the user.
    if (flag_of(service, "stop_needs_root") && !call.as_root) break;
    service["status"] = "Disconnected";
    call.changed = true;
    return {};
  }
  return {"", "No service\n", 1};
}

// The proxies of the first enabled service, as the system's merged
// settings show them, keys sorted; a proxy switched off keeps its address.
std::string proxy_settings(Json& state) {
  Json& services = list_of(state, "services");
  auto first = std::find_if(services.begin(), services.end(), [](const Json& s) { return flag_of(s, "enabled", true); });
  const Json service = first == services.end() ? Json::object() : *first;
  Json exceptions = field(service, "bypass_domains");
  if (!exceptions.is_array()) exceptions = Json::array({"*.local", "169.254/16"});
  std::string out = "<dictionary> {\n" + std::string(exceptions.empty() ? "" : "  ExceptionsList : <array> {\n");
  for (size_t i = 0; i < exceptions.size(); ++i) {
    out += "    " + std::to_string(i) + " : " + exceptions[i].get<std::string>() + "\n";
  }
  out += std::string(exceptions.empty() ? "" : "  }\n") + "  FTPPassive : 1\n";
  const std::pair<const char*, std::string> kinds[] = {
      {"web_proxy", "HTTP"}, {"secure_web_proxy", "HTTPS"}, {"auto_proxy", ""}, {"socks_proxy", "SOCKS"}};
  for (const auto& [key, k] : kinds) {
    const Json& proxy = field(service, key);
    const std::string on = flag_of(proxy, "enabled") ? "1" : "0", url = text_of(proxy, "url");
    if (k.empty() && !url.empty()) out += "  ProxyAutoConfigEnable : " + on + "\n  ProxyAutoConfigURLString : " + url + "\n";
    if (k.empty() && flag_of(service, "proxy_discovery")) out += "  ProxyAutoDiscoveryEnable : 1\n";
    if (!k.empty() && !text_of(proxy, "server").empty()) {
      out += "  " + k + "Enable : " + on + "\n  " + k + "Port : " + text_of(proxy, "port", "0") + "\n  " + k + "Proxy : " +
             text_of(proxy, "server") + "\n";
    }
  }
  return out + "}\n";
}

}  // namespace

ToolOutput scutil(Call& call) {
  const auto& a = call.args;
  if (a.size() == 1 && a[0] == "--dns") return {resolver_list(call.state)};
  if (a.size() == 1 && a[0] == "--proxy") return {proxy_settings(call.state)};
  // The Mac's name ("computer_name"), as System Settings shows it.
  if (a.size() == 2 && a[0] == "--get" && a[1] == "ComputerName") {
    return {text_of(call.state, "computer_name", "Simulated Mac") + "\n"};
  }
  if (a.size() == 2 && a[0] == "--nc" && a[1] == "list") return {connection_list(call.state)};
  if (a.size() == 3 && a[0] == "--nc" && a[1] == "stop") return stop_connection(call, a[2]);
  return usage("scutil");
}

}  // namespace sim
