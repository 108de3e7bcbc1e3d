// netstat -rn's printed answers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"

namespace medic {

// One routing-table line.
struct RouteRow {
  std::string destination;  // as netstat prints it: "0/1", "128.0/1", "::/1"
  std::string gateway;      // the second column
  std::string interface;    // the last word shaped like an interface name (an Expire column may follow); "" when none
  std::string family;       // "inet" or "inet6", as the table was asked for
  Json to_json() const;     // keys destination, gateway, interface, family
  bool operator==(const RouteRow&) const = default;
};
std::optional<RouteRow> read_route_line(std::string_view line, std::string_view family);

// The interface (Netif) of a routing-table line: the last word shaped like
// an interface name (letters, then digits); "" when none is.
std::string route_interface(std::string_view line);

}  // namespace medic
