// launchctl's printed answers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace medic {

// `launchctl print-disabled DOMAIN`: the labels turned off for future loads.
// macOS 11 and later print `"LABEL" => disabled` (or `=> enabled`); 10.13 to
// 10.15 print `"LABEL" => true` for a disabled one (`=> false` otherwise).
std::vector<std::string> parse_print_disabled(std::string_view output);

}  // namespace medic
