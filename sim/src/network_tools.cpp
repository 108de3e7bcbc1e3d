// Fakes of the tools the network probe and restore use, in the layouts of
// the real outputs (see the recorded macOS outputs beside the project).
#include <cstdio>
#include <map>

#include "core/text.h"
#include "sim.h"

namespace sim {
namespace {

ToolOutput not_a_service(const std::string& name) {
  // The real tool puts this on standard output and exits with status 4.
  return {name + " is not a recognized network service.\n** Error: The parameters were not valid.\n",
          "", 4};
}

std::vector<std::string> effective_dns(const Json& service) {
  const Json& manual = field(service, "manual_dns");
  const Json& source = manual.is_array() && !manual.empty() ? manual : field(service, "dhcp_dns");
  std::vector<std::string> out;
  if (source.is_array()) {
    for (const Json& s : source) out.push_back(s.get<std::string>());
  }
  return out;
}

std::string scutil_dns(Json& state) {
  std::string out = "DNS configuration\n";
  int n = 0;
  // A VPN that died without restoring the resolver leaves no nameserver
  // until mDNSResponder reloads its configuration.
  if (!flag_of(state, "dns_stale")) {
    for (Json& service : list_of(state, "services")) {
      if (!flag_of(service, "enabled", true)) continue;
      std::vector<std::string> servers = effective_dns(service);
      if (servers.empty()) continue;
      out += "\nresolver #" + std::to_string(++n) + "\n";
      for (size_t i = 0; i < servers.size(); ++i) {
        out += "  nameserver[" + std::to_string(i) + "] : " + servers[i] + "\n";
      }
      std::string device = text_of(service, "device", "en0");
      out += "  if_index : " + std::to_string(5 + n) + " (" + device + ")\n";
      out += "  flags    : Request A records\n";
      out += "  reach    : 0x00020002 (Reachable,Directly Reachable Address)\n";
    }
  }
  const char* mdns[] = {"local", "254.169.in-addr.arpa", "8.e.f.ip6.arpa", "9.e.f.ip6.arpa"};
  int order = 300000;
  for (const char* domain : mdns) {
    out += "\nresolver #" + std::to_string(++n) + "\n";
    out += std::string("  domain   : ") + domain + "\n";
    out += "  options  : mdns\n  timeout  : 5\n  flags    : Request A records\n";
    out += "  reach    : 0x00000000 (Not Reachable)\n";
    out += "  order    : " + std::to_string(order) + "\n";
    order += 200;
  }
  return out;
}

std::string nc_list(Json& state) {
  std::string out = "Available network connection services in the current set (*=enabled):\n";
  for (const Json& service : list_of(state, "nc_services")) {
    std::string status = "(" + text_of(service, "status", "Disconnected") + ")";
    out += flag_of(service, "enabled", true) ? "* " : "  ";
    out += pad(status, 17) + " " + text_of(service, "id") + " " +
           text_of(service, "type", "VPN") + " " + pad("\"" + text_of(service, "name") + "\"", 32) +
           " [" + text_of(service, "kind", "VPN") + "]\n";
  }
  return out;
}

ToolOutput nc_stop(Json& state, const std::string& id, bool as_root, bool& changed) {
  for (Json& service : list_of(state, "nc_services")) {
    if (text_of(service, "id") != id && text_of(service, "name") != id) continue;
    // Some services (a system VPN configuration) refuse a stop from the user.
    if (flag_of(service, "stop_needs_root") && !as_root) break;
    service["status"] = "Disconnected";
    changed = true;
    return {};
  }
  return {"", "No service\n", 1};
}

std::string proxy_block(const Json& proxy) {
  bool on = flag_of(proxy, "enabled");
  std::string server = text_of(proxy, "server");
  std::string port = text_of(proxy, "port", "0");
  return std::string("Enabled: ") + (on ? "Yes" : "No") + "\nServer: " + server + "\nPort: " +
         port + "\nAuthenticated Proxy Enabled: 0\n";
}

const std::map<std::string, std::string>& proxy_getters() {
  static const std::map<std::string, std::string> kGetters = {
      {"-getwebproxy", "web_proxy"},
      {"-getsecurewebproxy", "secure_web_proxy"},
      {"-getsocksfirewallproxy", "socks_proxy"}};
  return kGetters;
}

const std::map<std::string, std::string>& proxy_state_setters() {
  static const std::map<std::string, std::string> kSetters = {
      {"-setwebproxystate", "web_proxy"},
      {"-setsecurewebproxystate", "secure_web_proxy"},
      {"-setsocksfirewallproxystate", "socks_proxy"},
      {"-setautoproxystate", "auto_proxy"}};
  return kSetters;
}

}  // namespace

ToolOutput scutil(Call& call) {
  const auto& a = call.args;
  if (a.size() == 1 && a[0] == "--dns") return {scutil_dns(call.state)};
  if (a.size() == 2 && a[0] == "--nc" && a[1] == "list") return {nc_list(call.state)};
  if (a.size() == 3 && a[0] == "--nc" && a[1] == "stop") return nc_stop(call.state, a[2], call.as_root, call.changed);
  return usage("scutil");
}

ToolOutput networksetup(Call& call) {
  const auto& a = call.args;
  Json& state = call.state;
  if (a.size() == 1 && a[0] == "-listallnetworkservices") {
    std::string out = "An asterisk (*) denotes that a network service is disabled.\n";
    for (const Json& service : list_of(state, "services")) {
      out += (flag_of(service, "enabled", true) ? "" : "*") + text_of(service, "name") + "\n";
    }
    return {out};
  }
  if (a.size() < 2) return usage("networksetup");
  Json* service = find_in(state, "services", "name", a[1]);
  if (!service) return not_a_service(a[1]);
  const std::string& option = a[0];
  if (a.size() == 2) {
    if (auto it = proxy_getters().find(option); it != proxy_getters().end()) {
      return {proxy_block(field(*service, it->second.c_str()))};
    }
    if (option == "-getautoproxyurl") {
      const Json& pac = field(*service, "auto_proxy");
      std::string url = text_of(pac, "url", "(null)");
      return {"URL: " + url + "\nEnabled: " + (flag_of(pac, "enabled") ? "Yes" : "No") + "\n"};
    }
    if (option == "-getproxyautodiscovery") {
      return {std::string("Auto Proxy Discovery: ") +
              (flag_of(*service, "proxy_discovery") ? "On" : "Off") + "\n"};
    }
    if (option == "-getdnsservers") {
      std::vector<std::string> servers = effective_dns(*service);
      if (servers.empty()) return {"There aren't any DNS Servers set on " + a[1] + ".\n"};
      return {medic::join(servers, "\n") + "\n"};
    }
  }
  if (option == "-setdnsservers" && a.size() >= 3) {
    Json servers = Json::array();
    if (!(a.size() == 3 && a[2] == "Empty")) {
      for (size_t i = 2; i < a.size(); ++i) servers.push_back(a[i]);
    }
    (*service)["manual_dns"] = servers;
    call.changed = true;
    return {};
  }
  if (a.size() == 3 && (a[2] == "on" || a[2] == "off")) {
    bool on = a[2] == "on";
    if (auto it = proxy_state_setters().find(option); it != proxy_state_setters().end()) {
      (*service)[it->second]["enabled"] = on;
      call.changed = true;
      return {};
    }
    if (option == "-setproxyautodiscovery") {
      (*service)["proxy_discovery"] = on;
      call.changed = true;
      return {};
    }
  }
  if (option == "-setproxybypassdomains" && a.size() >= 3) {
    Json domains = Json::array();
    if (!(a.size() == 3 && a[2] == "Empty")) {
      for (size_t i = 2; i < a.size(); ++i) domains.push_back(a[i]);
    }
    (*service)["bypass_domains"] = domains;
    call.changed = true;
    return {};
  }
  return usage("networksetup");
}

ToolOutput ifconfig(Call& call) {
  const auto& a = call.args;
  Json& interfaces = list_of(call.state, "interfaces");
  if (a.size() == 1 && a[0] == "-l") {
    std::vector<std::string> names;
    for (const Json& name : interfaces) names.push_back(name.get<std::string>());
    return {medic::join(names, " ") + "\n"};
  }
  if (a.size() == 2 && a[1] == "destroy") {
    const std::string& name = a[0];
    if (!call.as_root) {
      return {"", "ifconfig: SIOCIFDESTROY: Operation not permitted\n", 1};
    }
    for (size_t i = 0; i < interfaces.size(); ++i) {
      if (interfaces[i] != name) continue;
      // The kernel lets only the owner destroy a utun a running VPN holds.
      for (const Json& process : list_of(call.state, "processes")) {
        for (const Json& held : field(process, "holds")) {
          if (held == name) return {"", "ifconfig: SIOCIFDESTROY: Invalid argument\n", 1};
        }
      }
      interfaces.erase(i);
      call.changed = true;
      return {};
    }
    return {"", "ifconfig: interface " + name + " does not exist\n", 1};
  }
  return usage("ifconfig");
}

ToolOutput netstat(Call& call) {
  const auto& a = call.args;
  if (!(a.size() == 3 && a[0] == "-rn" && a[1] == "-f" && a[2] == "inet")) return usage("netstat");
  std::string out = "Routing tables\n\nInternet:\n";
  out += "Destination        Gateway            Flags           Netif Expire\n";
  for (const Json& route : list_of(call.state, "routes")) {
    std::string line = pad(text_of(route, "destination"), 19) + pad(text_of(route, "gateway"), 19) +
                       pad(text_of(route, "flags", "UGSc"), 16) +
                       pad(text_of(route, "netif"), 5, true);
    std::string expire = text_of(route, "expire");
    if (!expire.empty()) line += " " + pad(expire, 6, true);
    out += line + "\n";
  }
  return {out};
}

ToolOutput pfctl(Call& call) {
  const auto& a = call.args;
  if (!call.as_root) return {"", "pfctl: /dev/pf: Permission denied\n", 1};
  Json& pf = call.state["pf"];
  if (!pf.is_object()) pf = Json::object();
  if (a.size() == 2 && a[0] == "-s" && a[1] == "Anchors") {
    std::string out;
    for (const Json& anchor : list_of(pf, "anchors")) out += "  " + anchor.get<std::string>() + "\n";
    return {out};
  }
  if (a.size() == 2 && a[0] == "-F" && a[1] == "all") {
    pf["anchors"] = Json::array();
    call.changed = true;
    return {"", "rules cleared\nnat cleared\n0 tables deleted.\n0 states cleared\nsource tracking entries cleared\npf: statistics cleared\npf: interface flags reset\n"};
  }
  if (a.size() == 2 && a[0] == "-f" && a[1] == "/etc/pf.conf") {
    pf["anchors"] = Json::array({"com.apple"});
    call.changed = true;
    return {"", "No ALTQ support in kernel\nALTQ related functions disabled\n"};
  }
  return usage("pfctl");
}

ToolOutput ps(Call& call) {
  const auto& a = call.args;
  Json& processes = list_of(call.state, "processes");
  if (a.size() == 2 && (a[0] == "-Ao" || a[0] == "-axo") && a[1] == "pid=,comm=") {
    std::string out;
    for (const Json& p : processes) {
      out += pad(text_of(p, "pid"), 5, true) + " " + text_of(p, "command") + "\n";
    }
    return {out};
  }
  if (a.size() == 4 && a[0] == "-p" && a[2] == "-o" && a[3] == "comm=") {
    // "reused_by_root": what root sees at that pid later, as when the
    // process ended and its pid went to another program meanwhile.
    const Json* p = find_in(call.state, "processes", "pid", a[1]);
    if (!p) return {"", "", 1};
    std::string reused = text_of(*p, "reused_by_root");
    return {(call.as_root && !reused.empty() ? reused : text_of(*p, "command")) + "\n"};
  }
  if (a.size() == 1 && a[0] == "aux") {
    std::string out =
        "USER              PID  %CPU %MEM      VSZ    RSS   TT  STAT STARTED      TIME COMMAND\n";
    for (const Json& p : processes) {
      std::string command = text_of(p, "args", text_of(p, "command"));
      out += pad(text_of(p, "user", "me"), 16) + " " + pad(text_of(p, "pid"), 5, true) + " " +
             pad(text_of(p, "cpu", "0.0"), 5, true) + " " + pad(text_of(p, "mem", "0.1"), 4, true) +
             " " + pad("4268000", 8, true) + " " + pad("12000", 6, true) + "   ??  S    " +
             pad("9:15AM", 7) + " " + pad("0:01.20", 9, true) + " " + command + "\n";
    }
    return {out};
  }
  return usage("ps");
}

ToolOutput systemextensionsctl(Call& call) {
  const auto& a = call.args;
  if (!(a.size() == 1 && a[0] == "list")) return usage("systemextensionsctl");
  Json& extensions = list_of(call.state, "system_extensions");
  std::string out = std::to_string(extensions.size()) + " extension(s)\n";
  std::string category;
  for (const Json& e : extensions) {
    std::string cat = text_of(e, "category", "com.apple.system_extension.network_extension");
    if (cat != category) {
      category = cat;
      out += "--- " + cat + "\n";
      out += "enabled\tactive\tteamID\tbundleID (version)\tname\t[state]\n";
    }
    out += std::string(flag_of(e, "enabled", true) ? "*" : "") + "\t" +
           (flag_of(e, "active", true) ? "*" : "") + "\t" + text_of(e, "team", "-") + "\t" +
           text_of(e, "bundle") + "\t" + text_of(e, "name") + "\t" +
           text_of(e, "state", "[activated enabled]") + "\n";
  }
  return {out};
}

}  // namespace sim
