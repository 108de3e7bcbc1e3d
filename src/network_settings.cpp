#include "network_settings.h"

#include <charconv>

#include "core/platform.h"
#include "core/process.h"
#include "core/text.h"
#include "fixes.h"

namespace medic {
namespace {

// The getters of one service, in the order read_service_settings reads them.
constexpr const char* kGetters[] = {
    "-getdnsservers",         "-getsearchdomains",   "-getwebproxy",
    "-getsecurewebproxy",     "-getsocksfirewallproxy", "-getautoproxyurl",
    "-getproxyautodiscovery", "-getproxybypassdomains",
};
constexpr size_t kGetterCount = std::size(kGetters);

// The three proxies: the setter that gives one its server (and turns it
// on), the switch, and the member.
struct ProxyKind {
  const char* set;
  const char* state;
  ProxySetting ServiceSettings::*member;
};
constexpr ProxyKind kProxyKinds[] = {
    {"-setwebproxy", "-setwebproxystate", &ServiceSettings::web_proxy},
    {"-setsecurewebproxy", "-setsecurewebproxystate", &ServiceSettings::secure_web_proxy},
    {"-setsocksfirewallproxy", "-setsocksfirewallproxystate", &ServiceSettings::socks_proxy},
};

bool lines_ok(const std::vector<std::string>& items) {
  for (const std::string& item : items) {
    if (!settings_value_ok(item)) return false;
  }
  return true;
}

bool proxy_ok(const ProxySetting& proxy) {
  return proxy.port >= 0 && proxy.port <= 65535 && (proxy.server.empty() || settings_value_ok(proxy.server));
}

// Every value could go back to networksetup as one plain argument.
bool values_ok(const ServiceSettings& s) {
  return !s.service.empty() && lines_ok(s.dns_servers) && lines_ok(s.search_domains) &&
         lines_ok(s.bypass_domains) && proxy_ok(s.web_proxy) && proxy_ok(s.secure_web_proxy) &&
         proxy_ok(s.socks_proxy) && (s.auto_proxy_url.empty() || settings_value_ok(s.auto_proxy_url));
}

std::optional<std::vector<std::string>> text_list(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_array()) return std::nullopt;
  std::vector<std::string> out;
  for (const Json& item : *it) {
    if (!item.is_string()) return std::nullopt;
    out.push_back(item.get<std::string>());
  }
  return out;
}

std::optional<bool> flag(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_boolean()) return std::nullopt;
  return it->get<bool>();
}

std::optional<ProxySetting> proxy_from_json(const Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_object()) return std::nullopt;
  std::optional<bool> enabled = flag(*it, "enabled"), authenticated = flag(*it, "authenticated");
  auto server = it->find("server");
  auto port = it->find("port");
  if (!enabled || !authenticated || server == it->end() || !server->is_string() || port == it->end() ||
      !port->is_number_integer()) {
    return std::nullopt;
  }
  const auto number = port->get<long long>();
  if (number < 0 || number > 65535) return std::nullopt;
  return ProxySetting{*enabled, server->get<std::string>(), static_cast<int>(number), *authenticated};
}

std::string all_of(const std::vector<std::string>& commands) {
  std::string text = "s=0";
  for (const std::string& command : commands) text += "; " + command + " || s=1";
  return text + "; [ \"$s\" = 0 ]";
}

std::string networksetup(std::string_view option, const std::string& service,
                         const std::vector<std::string>& values) {
  std::string text = tool_path("networksetup") + " " + std::string(option) + " " + shell_single_quote(service);
  for (const std::string& value : values) text += " " + shell_single_quote(value);
  return text;
}

std::vector<std::string> or_empty(const std::vector<std::string>& items) {
  return items.empty() ? std::vector<std::string>{"Empty"} : items;
}

const char* on_off(bool on) { return on ? "on" : "off"; }

}  // namespace

Json ServiceSettings::to_json() const {
  Json out = Json::object();
  out["service"] = service;
  out["dns_servers"] = string_array(dns_servers);
  out["search_domains"] = string_array(search_domains);
  out["web_proxy"] = web_proxy.to_json();
  out["secure_web_proxy"] = secure_web_proxy.to_json();
  out["socks_proxy"] = socks_proxy.to_json();
  out["auto_proxy_url"] = auto_proxy_url;
  out["auto_proxy_enabled"] = auto_proxy_enabled;
  out["auto_discovery"] = auto_discovery;
  out["bypass_domains"] = string_array(bypass_domains);
  return out;
}

std::optional<ServiceSettings> ServiceSettings::from_json(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  auto service = value.find("service");
  auto url = value.find("auto_proxy_url");
  auto dns = text_list(value, "dns_servers"), search = text_list(value, "search_domains"),
       bypass = text_list(value, "bypass_domains");
  auto web = proxy_from_json(value, "web_proxy"), secure = proxy_from_json(value, "secure_web_proxy"),
       socks = proxy_from_json(value, "socks_proxy");
  auto pac_on = flag(value, "auto_proxy_enabled"), discovery = flag(value, "auto_discovery");
  if (service == value.end() || !service->is_string() || url == value.end() || !url->is_string() || !dns ||
      !search || !bypass || !web || !secure || !socks || !pac_on || !discovery) {
    return std::nullopt;
  }
  ServiceSettings out{service->get<std::string>(), *dns, *search, *web, *secure, *socks,
                      url->get<std::string>(), *pac_on, *discovery, *bypass};
  if (!values_ok(out)) return std::nullopt;
  return out;
}

bool settings_value_ok(std::string_view value) {
  if (value.empty() || value.front() == '-' || value == "Empty" || !is_valid_utf8(value)) return false;
  for (size_t pos = 0; pos < value.size();) {
    char32_t c = next_code_point(value, pos);
    if (c < 0x20 || c == 0x7f || is_white_space(c)) return false;
  }
  return true;
}

std::vector<ServiceSettings> read_service_settings(const Context& ctx,
                                                   const std::vector<std::string>& services) {
  std::vector<RunRequest> getters;
  for (const std::string& service : services) {
    for (const char* option : kGetters) getters.push_back(read_only(ctx.platform, "networksetup", {option, service}));
  }
  std::vector<RunResult> r = ctx.runner.run_many(getters, ctx.platform.jobs);
  std::vector<ServiceSettings> out;
  for (size_t s = 0; s < services.size(); ++s) {
    const RunResult* answers = &r[s * kGetterCount];
    // A getter that refused (an unknown service) leaves the service out; one
    // ended by a signal or the time limit counts as having printed what it
    // printed, like every read-only tool.
    bool all = true;
    for (size_t k = 0; k < kGetterCount; ++k) {
      const RunResult& a = answers[k];
      all = all && a.started && (a.timed_out || a.signal != 0 || a.exit_status == 0);
    }
    if (!all) continue;
    ServiceSettings settings;
    settings.service = services[s];
    settings.dns_servers = parse_setting_list(stdout_text(answers[0]));
    settings.search_domains = parse_setting_list(stdout_text(answers[1]));
    settings.web_proxy = parse_proxy_setting(stdout_text(answers[2]));
    settings.secure_web_proxy = parse_proxy_setting(stdout_text(answers[3]));
    settings.socks_proxy = parse_proxy_setting(stdout_text(answers[4]));
    std::tie(settings.auto_proxy_url, settings.auto_proxy_enabled) = parse_auto_proxy_url(stdout_text(answers[5]));
    settings.auto_discovery = parse_auto_discovery(stdout_text(answers[6]));
    settings.bypass_domains = parse_setting_list(stdout_text(answers[7]));
    // What could not go back as it was read is not kept at all.
    if (values_ok(settings)) out.push_back(std::move(settings));
  }
  return out;
}

std::string dns_restore_shell(const ServiceSettings& settings) {
  return all_of({networksetup("-setdnsservers", settings.service, or_empty(settings.dns_servers)),
                 networksetup("-setsearchdomains", settings.service, or_empty(settings.search_domains))});
}

std::string proxy_restore_shell(const ServiceSettings& settings) {
  std::vector<std::string> commands;
  for (const ProxyKind& kind : kProxyKinds) {
    const ProxySetting& proxy = settings.*kind.member;
    // Setting the server turns the proxy on; the switch then puts it as it was.
    if (!proxy.server.empty()) {
      commands.push_back(networksetup(kind.set, settings.service, {proxy.server, std::to_string(proxy.port)}));
    }
    commands.push_back(networksetup(kind.state, settings.service, {on_off(proxy.enabled)}));
  }
  if (!settings.auto_proxy_url.empty()) {
    commands.push_back(networksetup("-setautoproxyurl", settings.service, {settings.auto_proxy_url}));
  }
  commands.push_back(networksetup("-setautoproxystate", settings.service, {on_off(settings.auto_proxy_enabled)}));
  commands.push_back(networksetup("-setproxyautodiscovery", settings.service, {on_off(settings.auto_discovery)}));
  commands.push_back(networksetup("-setproxybypassdomains", settings.service, or_empty(settings.bypass_domains)));
  return all_of(commands);
}

Json settings_json(const std::vector<ServiceSettings>& settings) { return json_array(settings); }

std::optional<std::vector<ServiceSettings>> settings_from_json(const Json& value) {
  if (!value.is_array()) return std::nullopt;
  std::vector<ServiceSettings> out;
  for (const Json& item : value) {
    std::optional<ServiceSettings> settings = ServiceSettings::from_json(item);
    if (!settings) return std::nullopt;
    out.push_back(std::move(*settings));
  }
  return out;
}

}  // namespace medic
