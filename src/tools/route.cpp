#include "tools/route.h"

#include "core/text.h"

namespace medic {

bool route_not_in_table(std::string_view output) { return contains(output, "not in table"); }

}  // namespace medic
