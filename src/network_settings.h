// The user's own settings of each network service: DNS servers, search
// domains, proxies and their bypass domains, read with networksetup and put
// back with it, as the user. A restore point keeps them, and so does the undo
// file before every repair.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/context.h"
#include "core/json.h"
#include "tools/networksetup.h"

namespace medic {

// JSON keys as the members are named.
struct ServiceSettings {
  std::string service;
  std::vector<std::string> dns_servers;     // the manual ones; none: automatic (DHCP)
  std::vector<std::string> search_domains;  // the manual ones
  ProxySetting web_proxy, secure_web_proxy, socks_proxy;
  std::string auto_proxy_url;  // "" when none was set
  bool auto_proxy_enabled = false;
  bool auto_discovery = false;
  std::vector<std::string> bypass_domains;

  Json to_json() const;
  // None unless every key is there with its type and every value could go
  // back to networksetup as one plain argument (see settings_value_ok).
  static std::optional<ServiceSettings> from_json(const Json& value);
  bool operator==(const ServiceSettings&) const = default;
};

// A value that networksetup takes as one plain argument: not empty, no
// white space or control characters, not an option ("-…"), not "Empty".
bool settings_value_ok(std::string_view value);

// Every service's settings, read at once. A service whose getters did not
// all answer is left out: half a record must never be put back.
std::vector<ServiceSettings> read_service_settings(const Context& ctx,
                                                   const std::vector<std::string>& services);

// The shell text, run as the user, that puts one service's settings back:
// its DNS servers and search domains; and every proxy, the automatic
// configuration, discovery and the bypass domains. Each runs every setter
// and fails when any did, so one refused value keeps none of the others
// from going back.
std::string dns_restore_shell(const ServiceSettings& settings);
std::string proxy_restore_shell(const ServiceSettings& settings);

// Settings as a JSON array, and back (none when any item is not valid).
Json settings_json(const std::vector<ServiceSettings>& settings);
std::optional<std::vector<ServiceSettings>> settings_from_json(const Json& value);

}  // namespace medic
