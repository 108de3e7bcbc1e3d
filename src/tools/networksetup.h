// networksetup's printed answers.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json.h"

namespace medic {

// `-listallnetworkservices`: the service names after the heading line,
// without the "*" that marks a disabled one.
std::vector<std::string> parse_network_services(std::string_view listallnetworkservices);

// A proxy getter's answer (-getwebproxy …): whether it says "Enabled: Yes",
// and its "Server:Port" ("—" without a server).
bool proxy_block_enabled(std::string_view getproxy);
std::string proxy_hostport(std::string_view getproxy);

// One proxy as `networksetup -getwebproxy` (secure web, SOCKS) shows it.
// JSON keys "enabled", "server", "port", "authenticated".
struct ProxySetting {
  bool enabled = false;
  std::string server;  // "" when none was set
  int port = 0;
  // The proxy asks for a password. It lives in the keychain, which the
  // program never reads: a restore point cannot hold it.
  bool authenticated = false;

  Json to_json() const;
  bool operator==(const ProxySetting&) const = default;
};

// A list getter's output (-getdnsservers, -getsearchdomains,
// -getproxybypassdomains): one item per line, or none when the tool says
// "There aren't any …".
std::vector<std::string> parse_setting_list(std::string_view output);
// A proxy getter's answer as a record.
ProxySetting parse_proxy_setting(std::string_view getproxy);

// `-getautoproxyurl`: the URL ("" for "(null)") and whether it is on.
std::pair<std::string, bool> parse_auto_proxy_url(std::string_view output);
// `-getproxyautodiscovery`: whether it says "On".
bool parse_auto_discovery(std::string_view output);

}  // namespace medic
