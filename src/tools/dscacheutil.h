// dscacheutil's printed answers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace medic {

// The addresses in `dscacheutil -q host` answers (IPv4 and IPv6), in order.
std::vector<std::string> parse_host_addresses(std::string_view dscacheutil);

}  // namespace medic
