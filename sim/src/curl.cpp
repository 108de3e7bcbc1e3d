// curl -s --max-time N [-x PROXY] URL. The check page (a URL ending in
// /hotspot-detect.html) answers Apple's success page or "captive_portal",
// unless a half-default route leads into a dead tunnel. Any other URL is the
// public-IP lookup, "curl": {"stdout", "delay_ms", "hang"}; none: no network.
// Only a proxy whose "works" is true answers. -s keeps curl's complaints off
// both streams: only the exit status tells.
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "core/text.h"
#include "sim.h"

namespace sim {
namespace {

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

}  // namespace

ToolOutput curl(Call& call) {
  const auto& a = call.args;
  const bool proxied = a.size() == 6 && a[3] == "-x";
  if (!((a.size() == 4 || proxied) && a[0] == "-s" && a[1] == "--max-time")) return usage("curl");
  int max_seconds = 0;
  auto [end, error] = std::from_chars(a[2].data(), a[2].data() + a[2].size(), max_seconds);
  if (error != std::errc() || end != a[2].data() + a[2].size() || max_seconds < 1) return usage("curl");
  if (proxied && !proxy_works(call.state, a[4])) return {"", "", 7};  // could not connect
  if (medic::ends_with(a.back(), "/hotspot-detect.html")) {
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

}  // namespace sim
