// curl's printed answers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace medic {

// The public-IP lookup's answer trimmed, when it is exactly one IPv4 or
// IPv6 address; none for anything else (an error page, a portal's HTML).
std::optional<std::string> public_ip_from(std::string_view lookup_output);

}  // namespace medic
