#include "tools/route.h"

#include "core/text.h"

namespace medic {

bool route_not_in_table(std::string_view output) { return contains(output, "not in table"); }

DefaultRoute parse_route_get(std::string_view text) {
  DefaultRoute route;
  for (const std::string& line : split_lines(text)) {
    if (auto v = value_of_key(line, "interface")) route.interface = *v;
    if (auto v = value_of_key(line, "gateway")) route.gateway = *v;
  }
  return route;
}

}  // namespace medic
