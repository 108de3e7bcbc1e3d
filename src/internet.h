// "Is the internet back?": a default route, a name resolved, a page fetched
// from the check host. Read-only and time-limited like the network probe;
// the steps run at once.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codes.h"
#include "core/context.h"
#include "core/json.h"
#include "tools/route.h"
#include "tools/dscacheutil.h"
#include "tools/scutil.h"

namespace medic {

// One step of the check. JSON keys "id", "ok", "detail", and when set
// "detail_code", "proxy_kind" and "proxy".
struct InternetStep {
  std::string id;  // "route", "dns" or "http"
  bool ok = false;
  std::string detail;
  // The program's own reason for a failure, for the window to word (no_link
  // … login_page). None for a tool's own text.
  std::optional<Code> detail_code;
  // The http step's way out when a proxy is set: "web", "socks",
  // "secure_web" (with `proxy`, "host:port") or "auto_config" (not tried).
  std::optional<std::string> proxy_kind;
  std::optional<std::string> proxy;

  Json to_json() const;
  bool operator==(const InternetStep&) const = default;
};

// JSON keys "online", "first_failure" (the first failing step's id, or
// null), "steps" (route, dns, http, in this order), "scoped_proxies".
struct InternetCheck {
  bool online = false;
  std::optional<std::string> first_failure;
  std::vector<InternetStep> steps;
  // Proxies set for one interface or one domain only: not the check's way
  // out, said for information. Each {"scope", "kind" ("interface" or
  // "domain"), "web", "secure_web", "socks" ("host:port" or null),
  // "auto_config"}.
  std::vector<ScopedProxySet> scoped_proxies;

  Json to_json() const;
};


// The page the check fetches, as the build sets its host: on a Wi-Fi with a
// login page, opening it in the browser leads there.
std::string check_page_url(const Platform& platform);

// The three steps, concurrently: the route, the check host's name, and its
// page, which must be Apple's success page, whole (anything else is a login
// page in the way).
// The page is fetched through a system proxy when one is set, as a browser
// would. Appends the "network"/"check_internet" record. Never fails.
InternetCheck check_internet(const Context& ctx);

}  // namespace medic
