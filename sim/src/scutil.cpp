// scutil --dns (the resolvers of the enabled services, the supplemental ones
// of the state's "dns_resolvers" and of the files in /etc/resolver, then the
// mDNS ones),
// scutil --proxy, scutil --get ComputerName, scutil --nc list and scutil
// --nc stop ID|NAME.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/text.h"
#include "sim.h"

namespace sim {
namespace {

// One resolver block as scutil prints it.
std::string resolver_block(int n, const std::string& domain, const std::vector<std::string>& search,
                           const std::vector<std::string>& servers, const std::string& port,
                           const std::string& interface, int if_index, bool supplemental) {
  std::string out = "\nresolver #" + std::to_string(n) + "\n";
  for (size_t i = 0; i < search.size(); ++i) out += "  search domain[" + std::to_string(i) + "] : " + search[i] + "\n";
  if (!domain.empty()) out += "  domain   : " + domain + "\n";
  for (size_t i = 0; i < servers.size(); ++i) out += "  nameserver[" + std::to_string(i) + "] : " + servers[i] + "\n";
  if (!port.empty()) out += "  port     : " + port + "\n";
  if (!interface.empty()) out += "  if_index : " + std::to_string(if_index) + " (" + interface + ")\n";
  out += std::string("  flags    : ") + (supplemental ? "Supplemental, " : "") +
         "Request A records, Request AAAA records\n  reach    : 0x00000003 (Reachable,Transient Connection)\n";
  return out;
}

// The rules of the Mac's /etc/resolver, as configd lists them: one resolver
// per file, named after it.
std::string resolver_files(int& n) {
  const std::string folder = SimPaths::current().real("/etc/resolver");
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      struct stat info{};
      if (name != "." && name != ".." && ::stat((folder + "/" + name).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
        names.push_back(name);
      }
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string& name : names) {
    std::ifstream in(folder + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::string> servers, search;
    std::string port;
    for (const std::string& line : medic::split_lines(text.str())) {
      std::vector<std::string> parts = medic::words(line.substr(0, line.find('#')));
      if (parts.size() < 2) continue;
      if (parts[0] == "nameserver") servers.insert(servers.end(), parts.begin() + 1, parts.end());
      if (parts[0] == "search") search.insert(search.end(), parts.begin() + 1, parts.end());
      if (parts[0] == "port") port = parts[1];
    }
    out += resolver_block(++n, name, search, servers, port, "", 0, false);
  }
  return out;
}

std::vector<std::string> texts_of(const Json& object, const char* key) {
  std::vector<std::string> out;
  const Json& list = field(object, key);
  if (list.is_array()) {
    for (const Json& item : list) {
      if (item.is_string()) out.push_back(item.get<std::string>());
    }
  }
  return out;
}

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
  // Per-domain resolvers a VPN put into configd, bound to its interface.
  for (const Json& r : list_of(state, "dns_resolvers")) {
    const Json& index = field(r, "if_index");
    out += resolver_block(++n, text_of(r, "domain"), texts_of(r, "search"), texts_of(r, "nameservers"), "",
                          text_of(r, "interface"), index.is_number_integer() ? index.get<int>() : 0, true);
  }
  out += resolver_files(n);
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
