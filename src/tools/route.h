// route's printed answers.
#pragma once

#include <string>
#include <string_view>

namespace medic {

// Whether `route -n delete …` said the route was not there to delete:
// "route: writing to routing socket: not in table".
bool route_not_in_table(std::string_view output);

// What `route -n get default` names; either may be empty.
struct DefaultRoute {
  std::string interface, gateway;
};
DefaultRoute parse_route_get(std::string_view route_get);

}  // namespace medic
