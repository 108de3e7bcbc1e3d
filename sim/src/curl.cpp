// curl [-q] -s --max-time N [-x PROXY] [--noproxy LIST] URL, with ~/.curlrc
// (unless -q comes first) and the environment's proxies. The check page (a URL ending in
// /hotspot-detect.html) answers Apple's success page or "captive_portal",
// unless a half-default route leads into a dead tunnel. Any other URL is the
// public-IP lookup, "curl": {"stdout", "delay_ms", "hang"}; none: no network.
// Only a proxy whose "works" is true answers. -s keeps curl's complaints off
// both streams: only the exit status tells.
#include <charconv>
#include <fstream>
#include <map>
#include <optional>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "core/text.h"
#include "sim.h"

namespace sim {
namespace {

ToolOutput fetch(Call& call, const std::string& url, int max_seconds, const std::optional<std::string>& proxy);

// Whether a service's proxy that "works" is at "scheme://host:port".
bool proxy_works(Json& state, const std::string& url) {
  const size_t scheme = url.find("://");
  const std::string address = scheme == std::string::npos ? url : url.substr(scheme + 3);
  for (const Json& service : list_of(state, "services")) {
    for (const char* kind : {"web_proxy", "secure_web_proxy", "socks_proxy"}) {
      const Json& proxy = field(service, kind);
      if (flag_of(proxy, "works") && text_of(proxy, "server") + ":" + text_of(proxy, "port") == address) return true;
    }
  }
  return false;
}

// What ~/.curlrc says, as curl reads it unless -q comes first: "key =
// value", "key: value" or "key value"; the keys this Mac knows are proxy,
// noproxy and output.
std::map<std::string, std::string> curlrc() {
  std::map<std::string, std::string> out;
  const char* home = std::getenv("HOME");
  if (!home) return out;
  std::ifstream file(std::string(home) + "/.curlrc");
  std::string line;
  while (std::getline(file, line)) {
    std::string_view text = medic::trim(line);
    if (text.empty() || text[0] == '#') continue;
    const size_t cut = text.find_first_of(" \t=:");
    std::string key(text.substr(0, cut));
    std::string_view value = cut == std::string_view::npos ? "" : text.substr(cut);
    value = medic::trim(value);
    if (!value.empty() && (value[0] == '=' || value[0] == ':')) value = medic::trim(value.substr(1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    while (medic::starts_with(key, "-")) key.erase(0, 1);
    out[key] = std::string(value);
  }
  return out;
}

std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string host_of(const std::string& url) {
  const size_t scheme = url.find("://");
  const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
  return medic::ascii_lower(url.substr(start, url.find_first_of(":/", start) - start));
}

// A no-proxy list as curl reads it: "*" alone is every host; otherwise
// comma-separated names, each matching itself and the names below it.
bool host_listed(const std::string& list, const std::string& host) {
  if (medic::trim(list) == "*") return true;
  size_t from = 0;
  while (from <= list.size()) {
    const size_t comma = std::min(list.find(',', from), list.size());
    std::string name = medic::ascii_lower(medic::trim(std::string_view(list).substr(from, comma - from)));
    while (!name.empty() && name.front() == '.') name.erase(0, 1);
    if (!name.empty() && (host == name || medic::ends_with(host, "." + name))) return true;
    from = comma + 1;
  }
  return false;
}

}  // namespace

ToolOutput curl(Call& call) {
  const auto& a = call.args;
  // -q is curl's own first option: anywhere else it is not what it seems.
  const bool own_config = !a.empty() && a[0] == "-q";
  std::optional<std::string> proxy, noproxy, output;
  std::string url;
  int max_seconds = 0;
  bool silent = false;
  for (size_t i = own_config ? 1 : 0; i < a.size(); ++i) {
    const bool has_value = i + 1 < a.size();
    if (a[i] == "-s") {
      silent = true;
    } else if (a[i] == "--max-time" && has_value) {
      auto [end, error] = std::from_chars(a[i + 1].data(), a[i + 1].data() + a[i + 1].size(), max_seconds);
      if (error != std::errc() || end != a[i + 1].data() + a[i + 1].size() || max_seconds < 1) return usage("curl");
      ++i;
    } else if (a[i] == "-x" && has_value) {
      proxy = a[++i];
    } else if (a[i] == "--noproxy" && has_value) {
      noproxy = a[++i];
    } else if (!medic::starts_with(a[i], "-") && url.empty()) {
      url = a[i];
    } else {
      return usage("curl");
    }
  }
  if (!silent || max_seconds == 0 || url.empty()) return usage("curl");
  if (!own_config) {
    std::map<std::string, std::string> config = curlrc();
    if (!proxy && config.count("proxy")) proxy = config["proxy"];
    if (!noproxy && config.count("noproxy")) noproxy = config["noproxy"];
    if (config.count("output")) output = config["output"];
  }
  // The environment's proxies, as curl takes them: http_proxy (lower case
  // only) for http, HTTPS_PROXY for https, ALL_PROXY for both.
  if (!proxy && noproxy != "*") {
    const bool https = medic::starts_with(url, "https://");
    std::string from_env = https ? env("HTTPS_PROXY") : env("http_proxy");
    if (from_env.empty() && https) from_env = env("https_proxy");
    if (from_env.empty()) from_env = env("ALL_PROXY");
    if (from_env.empty()) from_env = env("all_proxy");
    if (!from_env.empty()) proxy = from_env;
  }
  // NO_PROXY (or no_proxy) sends the hosts it names direct, past a proxy
  // given with -x too; --noproxy overrides it, "" with no host at all.
  const std::string skip = noproxy ? *noproxy : !env("NO_PROXY").empty() ? env("NO_PROXY") : env("no_proxy");
  if (proxy && host_listed(skip, host_of(url))) proxy.reset();
  ToolOutput answer = fetch(call, url, max_seconds, proxy);
  if (output && answer.exit == 0) {
    std::ofstream(*output) << answer.out;
    answer.out.clear();
  }
  return answer;
}

namespace {

ToolOutput fetch(Call& call, const std::string& url, int max_seconds, const std::optional<std::string>& proxy) {
  if (proxy && !proxy_works(call.state, *proxy)) return {"", "", 7};  // could not connect
  if (medic::ends_with(url, "/hotspot-detect.html")) {
    // The packets go into the dead tunnel and nothing comes back.
    if (dead_tunnel_route(call.state)) return {"", "", 28};
    const Json& portal = field(call.state, "captive_portal");
    return {portal.is_string() ? portal.get<std::string>()
                               : "<HTML><HEAD><TITLE>Success</TITLE></HEAD><BODY>Success</BODY></HTML>\n"};
  }
  const Json& lookup = field(call.state, "curl");
  if (!lookup.is_object()) return {"", "", 6};  // could not resolve the host
  const auto limit = std::chrono::seconds(max_seconds);
  const auto delay = std::chrono::milliseconds(std::atol(text_of(lookup, "delay_ms", "0").c_str()));
  if (flag_of(lookup, "hang") || delay >= limit) {
    std::this_thread::sleep_for(limit);
    return {"", "", 28};  // operation timed out
  }
  std::this_thread::sleep_for(delay);
  return {text_of(lookup, "stdout")};
}

}  // namespace

}  // namespace sim
