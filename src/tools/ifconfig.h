// ifconfig's printed answers.
#pragma once

#include <string_view>

namespace medic {

// Whether `ifconfig utunN destroy` was refused because the tunnel is still
// held open: "ifconfig: SIOCIFDESTROY: Invalid argument".
bool ifconfig_destroy_refused(std::string_view err);

}  // namespace medic
