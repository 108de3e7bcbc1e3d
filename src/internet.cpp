#include "internet.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "core/process.h"
#include "core/text.h"
#include "logger.h"

namespace medic {
namespace {

constexpr std::string_view kCheckPage = "/hotspot-detect.html";
// Apple's success page, whole: a login page may well say "Success" too.
constexpr std::string_view kSuccessPage = "<HTML><HEAD><TITLE>Success</TITLE></HEAD><BODY>Success</BODY></HTML>";

InternetStep route_step(const RunResult& r) {
  if (!r.started) return {"route", false, r.start_error};
  DefaultRoute route = parse_route_get(decode_utf8(r.out));
  if (route.interface.empty()) {
    std::string said = trim(decode_utf8(r.err));
    if (said.empty()) return {"route", false, "no default route: this Mac has no network link", Code::no_link};
    return {"route", false, said};
  }
  // A tunnel's own default route names an interface only.
  std::string detail = "default route on " + route.interface;
  if (!route.gateway.empty()) detail += " via " + route.gateway;
  return {"route", true, detail};
}

InternetStep dns_step(const RunResult& r, const std::string& host) {
  if (!r.started) return {"dns", false, r.start_error};
  std::vector<std::string> addresses = parse_host_addresses(decode_utf8(r.out));
  if (addresses.empty()) return {"dns", false, host + " could not be resolved: DNS does not answer", Code::not_resolved};
  return {"dns", true, host + " → " + join(addresses, ", ")};
}

// curl's exit statuses that say why nothing came back: the text and its code.
InternetStep curl_failure(const RunResult& r, const std::string& host) {
  if (!r.started) return {"http", false, r.start_error};
  switch (r.exit_status) {
    case 5: return {"http", false, "the proxy's name could not be resolved", Code::proxy_not_resolved};
    case 6: return {"http", false, host + " could not be resolved", Code::not_resolved};
    case 7: return {"http", false, "no connection could be made", Code::no_connection};
    case 28: return {"http", false, "no answer in time", Code::no_answer};
    case 52: return {"http", false, "the connection closed without an answer", Code::closed};
    case 56: return {"http", false, "the connection broke", Code::broke};
    case 97: return {"http", false, "the SOCKS proxy refused the connection", Code::socks_refused};
    default:
      return {"http", false, "the page could not be fetched (curl status " + std::to_string(r.exit_status) + ")",
              Code::fetch_failed};
  }
}

// The way out the check took, when a proxy is set.
struct Via {
  std::string text;  // appended to the step's detail
  std::optional<std::string> kind, proxy;
};

InternetStep http_step(const RunResult& r, const std::string& host, const Via& via) {
  InternetStep step{"http", false, ""};
  if (!r.succeeded()) {
    step = curl_failure(r, host);
  } else if (trim(decode_utf8(r.out)) == kSuccessPage) {
    step = {"http", true, "http://" + host + std::string(kCheckPage) + " answered"};
  } else {
    step = {"http", false, "another page answered: a login page (hotel, airport, café Wi-Fi) is in the way", Code::login_page};
  }
  step.detail += via.text;
  step.proxy_kind = via.kind;
  step.proxy = via.proxy;
  return step;
}

}  // namespace

Json InternetStep::to_json() const {
  Json out = Json::object();
  out["id"] = id;
  out["ok"] = ok;
  out["detail"] = detail;
  if (detail_code) out["detail_code"] = code_text(*detail_code);
  if (proxy_kind) out["proxy_kind"] = *proxy_kind;
  if (proxy) out["proxy"] = *proxy;
  return out;
}

Json InternetCheck::to_json() const {
  Json out = Json::object();
  out["online"] = online;
  out["first_failure"] = or_null(first_failure);
  out["steps"] = json_array(steps);
  Json scoped = Json::array();
  for (const ScopedProxySet& set : scoped_proxies) {
    scoped.push_back({{"scope", set.scope},
                      {"kind", set.domain ? "domain" : "interface"},
                      {"web", or_null(set.web)},
                      {"secure_web", or_null(set.secure_web)},
                      {"socks", or_null(set.socks)},
                      {"auto_config", set.auto_config}});
  }
  out["scoped_proxies"] = std::move(scoped);
  return out;
}

std::string check_page_url(const Platform& platform) { return "http://" + platform.check_host + std::string(kCheckPage); }

InternetCheck check_internet(const Context& ctx) {
  const Platform& platform = ctx.platform;
  const std::string& host = platform.check_host;
  const std::string page = check_page_url(platform);
  // -q first: no ~/.curlrc may divert the page or choose a proxy; and the
  // direct fetch goes direct whatever proxy the environment names.
  const std::vector<std::string> direct = {"-q", "-s", "--noproxy", "*", "--max-time", "5", page};
  // Everything at once; the page again only when a proxy turns out to be set.
  const std::vector<RunRequest> first = {
      read_only(platform, "route", {"-n", "get", "default"}),
      read_only(platform, "dscacheutil", {"-q", "host", "-a", "name", host}),
      read_only(platform, "scutil", {"--proxy"}),
      read_only(platform, "curl", direct),
  };
  std::vector<RunResult> r = ctx.runner.run_many(first, platform.jobs);

  const SystemProxies proxies = parse_system_proxies(stdout_text(r[2]));
  Via via;
  RunResult fetched = std::move(r[3]);
  // A browser takes the web proxy for an http page; a SOCKS or secure web
  // proxy left on by a VPN still breaks what goes through it.
  struct Way {
    const std::optional<std::string>& proxy;
    const char *scheme, *name, *kind;
  };
  const Way ways[] = {{proxies.web, "http://", "web proxy", "web"},
                      {proxies.socks, "socks5h://", "SOCKS proxy", "socks"},
                      {proxies.secure_web, "http://", "secure web proxy", "secure_web"}};
  const auto way = std::find_if(std::begin(ways), std::end(ways), [](const Way& w) { return w.proxy.has_value(); });
  if (way != std::end(ways)) {
    // --noproxy '': no NO_PROXY may send this fetch past the proxy it tests.
    std::vector<std::string> through = {"-q", "-s", "--noproxy", "", "--max-time", "5", "-x", way->scheme + *way->proxy,
                                        page};
    fetched = ctx.runner.run(read_only(platform, "curl", through));
    via = {" (through the " + std::string(way->name) + " " + *way->proxy + ")", way->kind, *way->proxy};
  } else if (proxies.auto_config) {
    via = {" (a proxy auto-configuration is set and was not evaluated)", "auto_config", std::nullopt};
  }

  InternetCheck check;
  check.steps = {route_step(r[0]), dns_step(r[1], host), http_step(fetched, host, via)};
  check.scoped_proxies = proxies.scoped;
  for (const InternetStep& step : check.steps) {
    if (step.ok) continue;
    check.first_failure = step.id;
    break;
  }
  check.online = !check.first_failure;
  Json detail = Json::object();
  detail["online"] = check.online;
  detail["first_failure"] = or_null(check.first_failure);
  append(ctx, "network", "check_internet", detail);
  return check;
}

}  // namespace medic
