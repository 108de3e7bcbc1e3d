#include "tools/ifconfig.h"

#include "core/text.h"

namespace medic {

bool ifconfig_destroy_refused(std::string_view err) { return contains(err, "Invalid argument"); }

}  // namespace medic
