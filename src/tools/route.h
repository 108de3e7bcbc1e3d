// route's printed answers.
#pragma once

#include <string_view>

namespace medic {

// Whether `route -n delete …` said the route was not there to delete:
// "route: writing to routing socket: not in table".
bool route_not_in_table(std::string_view output);

}  // namespace medic
