// networksetup: the service listing, and each service's DNS servers, search
// domains and proxies, read and set, in the real tool's words.
#include <map>

#include "core/text.h"
#include "sim.h"

namespace sim {

std::vector<std::string> dns_servers_of(const Json& service) {
  const Json& manual = field(service, "manual_dns");
  const Json& source = manual.is_array() && !manual.empty() ? manual : field(service, "dhcp_dns");
  std::vector<std::string> out;
  if (source.is_array()) {
    for (const Json& s : source) out.push_back(s.get<std::string>());
  }
  return out;
}

namespace {

// The service keys the proxy options read or switch.
const std::map<std::string, std::string> kProxyGetters = {
    {"-getwebproxy", "web_proxy"}, {"-getsecurewebproxy", "secure_web_proxy"}, {"-getsocksfirewallproxy", "socks_proxy"}};
const std::map<std::string, std::string> kProxySetters = {
    {"-setwebproxy", "web_proxy"}, {"-setsecurewebproxy", "secure_web_proxy"}, {"-setsocksfirewallproxy", "socks_proxy"}};
const std::map<std::string, std::string> kProxySwitches = {
    {"-setwebproxystate", "web_proxy"},      {"-setsecurewebproxystate", "secure_web_proxy"},
    {"-setsocksfirewallproxystate", "socks_proxy"}, {"-setautoproxystate", "auto_proxy"},
    {"-setproxyautodiscovery", "proxy_discovery"}};

std::string proxy_block(const Json& proxy) {
  return std::string("Enabled: ") + (flag_of(proxy, "enabled") ? "Yes" : "No") + "\nServer: " +
         text_of(proxy, "server") + "\nPort: " + text_of(proxy, "port", "0") +
         "\nAuthenticated Proxy Enabled: " + (flag_of(proxy, "authenticated") ? "1" : "0") + "\n";
}

// A list getter: one item per line, or the tool's sentence for none.
ToolOutput list_or_none(const Json& list, const std::string& none) {
  std::vector<std::string> items;
  if (list.is_array()) {
    for (const Json& item : list) items.push_back(item.get<std::string>());
  }
  if (items.empty()) return {none};
  return {medic::join(items, "\n") + "\n"};
}

ToolOutput read_service(const std::string& option, const Json& service, const std::string& name) {
  if (auto it = kProxyGetters.find(option); it != kProxyGetters.end()) {
    return {proxy_block(field(service, it->second.c_str()))};
  }
  if (option == "-getautoproxyurl") {
    const Json& pac = field(service, "auto_proxy");
    return {"URL: " + text_of(pac, "url", "(null)") + "\nEnabled: " + (flag_of(pac, "enabled") ? "Yes" : "No") +
            "\n"};
  }
  if (option == "-getproxyautodiscovery") {
    return {std::string("Auto Proxy Discovery: ") + (flag_of(service, "proxy_discovery") ? "On" : "Off") + "\n"};
  }
  if (option == "-getdnsservers") {
    // Only the manual servers: DHCP's are not the service's setting. The
    // real sentence ends in a space.
    return list_or_none(field(service, "manual_dns"), "There aren't any DNS Servers set on " + name + ". \n");
  }
  if (option == "-getsearchdomains") {
    return list_or_none(field(service, "search_domains"), "There aren't any Search Domains set on " + name + ".\n");
  }
  if (option == "-getproxybypassdomains") {
    return list_or_none(field(service, "bypass_domains"), "There aren't any bypass domains set on " + name + ".\n");
  }
  return usage("networksetup");
}

// "Empty" alone clears the list.
Json list_argument(std::span<const std::string> words) {
  Json out = Json::array();
  if (words.size() == 1 && words[0] == "Empty") return out;
  for (const std::string& word : words) out.push_back(word);
  return out;
}

}  // namespace

ToolOutput networksetup(Call& call) {
  const auto& a = call.args;
  if (a.size() == 1 && a[0] == "-listallnetworkservices") {
    std::string out = "An asterisk (*) denotes that a network service is disabled.\n";
    for (const Json& service : list_of(call.state, "services")) {
      out += (flag_of(service, "enabled", true) ? "" : "*") + text_of(service, "name") + "\n";
    }
    return {out};
  }
  if (a.size() < 2) return usage("networksetup");
  Json* service = find_in(call.state, "services", "name", a[1]);
  // The real tool puts this on standard output and exits with status 4.
  if (!service) return {a[1] + " is not a recognized network service.\n** Error: The parameters were not valid.\n", "", 4};
  const std::string& option = a[0];
  if (a.size() == 2) return read_service(option, *service, a[1]);
  static const std::map<std::string, std::string> kLists = {
      {"-setdnsservers", "manual_dns"}, {"-setsearchdomains", "search_domains"}, {"-setproxybypassdomains", "bypass_domains"}};
  if (auto list = kLists.find(option); list != kLists.end()) {
    (*service)[list->second] = list_argument(a.subspan(2));
    call.changed = true;
    return {};
  }
  // Setting a proxy's server turns it on; "authenticated" on needs a user
  // and a password, off clears the flag.
  if (auto proxy = kProxySetters.find(option); proxy != kProxySetters.end() && (a.size() == 4 || a.size() == 5)) {
    Json& target = (*service)[proxy->second];
    target["server"] = a[2];
    target["port"] = a[3];
    target["enabled"] = true;
    if (a.size() == 5 && a[4] != "off") return usage("networksetup");
    if (a.size() == 5) target["authenticated"] = false;
    call.changed = true;
    return {};
  }
  if (option == "-setautoproxyurl" && a.size() == 3) {
    Json& pac = (*service)["auto_proxy"];
    pac["url"] = a[2];
    pac["enabled"] = true;
    call.changed = true;
    return {};
  }
  auto it = kProxySwitches.find(option);
  if (a.size() == 3 && (a[2] == "on" || a[2] == "off") && it != kProxySwitches.end()) {
    // Discovery is a flag of the service; the proxies are objects.
    Json& target = (*service)[it->second];
    (it->second == "proxy_discovery" ? target : target["enabled"]) = a[2] == "on";
    call.changed = true;
    return {};
  }
  return usage("networksetup");
}

}  // namespace sim
