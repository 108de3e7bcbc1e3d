#include "tools/scutil.h"

#include <algorithm>
#include <charconv>
#include <map>

#include "core/text.h"

namespace medic {

Json NcService::to_json() const {
  Json out = Json::object();
  out["id"] = id;
  out["name"] = name;
  out["kind"] = kind;
  out["status"] = status;
  return out;
}

std::optional<NcService> read_nc_line(std::string_view raw) {
  std::string_view line = trim(raw);
  if (starts_with(line, "*")) line = trim(line.substr(1));
  if (!starts_with(line, "(")) return std::nullopt;
  const size_t close = line.find(')');
  if (close == std::string_view::npos) return std::nullopt;
  NcService s;
  s.status = std::string(line.substr(1, close - 1));
  std::string_view rest = trim(line.substr(close + 1));
  // A pasted copy may hold a redacted id in brackets: "[uuid here]".
  const size_t end = starts_with(rest, "[") && rest.find(']') != std::string_view::npos ? rest.find(']') + 1
                                                                                        : rest.find_first_of(" \t");
  s.id = std::string(rest.substr(0, end));
  if (s.id.empty()) return std::nullopt;
  rest = end == std::string_view::npos ? std::string_view() : trim(rest.substr(end));
  // The name may hold quotes itself: it ends at the last quote.
  const size_t open = rest.find('"'), last = rest.rfind('"');
  if (open != std::string_view::npos && last > open) {
    s.kind = std::string(trim(rest.substr(0, open)));
    s.name = std::string(rest.substr(open + 1, last - open - 1));
  } else {
    s.kind = std::string(rest);
  }
  return s;
}

std::vector<NcService> parse_nc_list(std::string_view output) {
  std::vector<NcService> services;
  for (const std::string& raw : split_lines(output)) {
    if (std::optional<NcService> s = read_nc_line(raw)) services.push_back(std::move(*s));
  }
  return services;
}

bool nc_lists(const std::vector<NcService>& services, std::string_view service) {
  for (const NcService& s : services) {
    if (s.id == service || s.name == service) return true;
  }
  return false;
}

std::vector<std::string> parse_dns_servers(std::string_view scutil_dns) {
  std::vector<std::string> servers;
  for (std::string_view line : split_lines(scutil_dns)) {
    std::string_view rest = trim_start(line);
    size_t colon = rest.find(':');
    if (!starts_with(rest, "nameserver[") || colon == std::string_view::npos) continue;
    // Everything after the first colon: IPv6 servers hold colons of their own.
    servers.emplace_back(trim(rest.substr(colon + 1)));
  }
  std::sort(servers.begin(), servers.end());
  servers.erase(std::unique(servers.begin(), servers.end()), servers.end());
  return servers;
}

std::vector<DnsResolver> read_scutil_dns(std::string_view output) {
  std::vector<DnsResolver> out;
  bool scoped_section = false;
  for (std::string_view line : split_lines(output)) {
    std::string_view text = trim(line);
    if (starts_with(text, "DNS configuration")) {
      scoped_section = contains(text, "scoped");
      continue;
    }
    if (starts_with(text, "resolver #")) {
      out.push_back({});
      out.back().scoped_section = scoped_section;
      continue;
    }
    const size_t colon = text.find(':');
    if (out.empty() || colon == std::string_view::npos) continue;
    DnsResolver& resolver = out.back();
    const std::string_view key = trim(text.substr(0, colon));
    // Everything after the first colon: IPv6 servers hold colons of their own.
    const std::string_view value = trim(text.substr(colon + 1));
    if (starts_with(key, "nameserver[")) {
      resolver.nameservers.emplace_back(value);
    } else if (starts_with(key, "search domain[")) {
      resolver.search_domains.emplace_back(value);
    } else if (key == "domain") {
      resolver.domain = std::string(value.size() > 1 && value.back() == '.' ? value.substr(0, value.size() - 1) : value);
    } else if (key == "if_index") {
      const size_t open = value.find('('), close = value.rfind(')');
      if (open != std::string_view::npos && close > open) resolver.interface = std::string(value.substr(open + 1, close - open - 1));
    } else if (key == "port") {
      int port = 0;
      auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
      if (error == std::errc() && end == value.data() + value.size() && port > 0 && port < 65536) resolver.port = port;
    } else if (key == "flags") {
      for (size_t start = 0; start <= value.size();) {
        const size_t comma = std::min(value.find(',', start), value.size());
        const std::string_view flag = trim(value.substr(start, comma - start));
        if (flag == "Supplemental") resolver.supplemental = true;
        if (flag == "Scoped") resolver.scoped = true;
        start = comma + 1;
      }
    }
  }
  return out;
}

namespace {

ProxySet proxy_set(const std::map<std::string, std::string>& keys) {
  auto at = [&](const std::string& key) {
    auto it = keys.find(key);
    return it == keys.end() ? std::string() : it->second;
  };
  auto proxy = [&](const std::string& kind) -> std::optional<std::string> {
    if (at(kind + "Enable") != "1" || at(kind + "Proxy").empty()) return std::nullopt;
    return at(kind + "Proxy") + ":" + (at(kind + "Port").empty() ? "0" : at(kind + "Port"));
  };
  ProxySet set;
  set.web = proxy("HTTP");
  set.secure_web = proxy("HTTPS");
  set.socks = proxy("SOCKS");
  set.auto_config = at("ProxyAutoConfigEnable") == "1";
  return set;
}

}  // namespace

SystemProxies parse_system_proxies(std::string_view text) {
  // Each "key : value" by where it stands: the names of the dictionaries
  // and arrays around it ("<dictionary> {" alone opens the outer one).
  std::map<std::string, std::string> own;
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> scoped, supplemental;
  std::vector<std::string> path;
  for (const std::string& line : split_lines(text)) {
    std::string_view t = trim(line);
    if (t == "}") {
      if (!path.empty()) path.pop_back();
      continue;
    }
    const size_t colon = t.find(" : ");
    if (ends_with(t, "{")) {
      path.emplace_back(colon == std::string_view::npos ? std::string_view() : t.substr(0, colon));
      continue;
    }
    if (colon == std::string_view::npos || path.empty()) continue;
    const std::string key(t.substr(0, colon)), value(trim(t.substr(colon + 3)));
    if (path.size() == 1) own[key] = value;
    // __SCOPED__ → interface → key; __SUPPLEMENTAL__ → index → key.
    if (path.size() == 3 && (path[1] == "__SCOPED__" || path[1] == "__SUPPLEMENTAL__")) {
      auto& list = path[1] == "__SCOPED__" ? scoped : supplemental;
      if (list.empty() || list.back().first != path[2]) list.push_back({path[2], {}});
      list.back().second[key] = value;
    }
  }
  SystemProxies proxies;
  static_cast<ProxySet&>(proxies) = proxy_set(own);
  for (const auto& [interface, keys] : scoped) {
    ScopedProxySet set{proxy_set(keys), interface, false};
    if (set.any()) proxies.scoped.push_back(std::move(set));
  }
  for (const auto& [index, keys] : supplemental) {
    auto domain = keys.find("SupplementalMatchDomain");
    ScopedProxySet set{proxy_set(keys), domain == keys.end() ? std::string() : domain->second, true};
    if (set.any()) proxies.scoped.push_back(std::move(set));
  }
  return proxies;
}

}  // namespace medic
