// The application firewall tool's printed answers.
#pragma once

#include <optional>
#include <string_view>

namespace medic {

// `socketfilterfw --getglobalstate`: 0 off, 1 on, 2 blocking all incoming
// connections. The "(State = N)" number decides; without one, the words.
std::optional<int> read_firewall_state(std::string_view output);

}  // namespace medic
