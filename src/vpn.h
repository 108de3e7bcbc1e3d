// VPN software on this Mac: the name test shared by every probe, and the
// trace scanner behind scan_vpn.
#pragma once

#include <string_view>

namespace medic {

// True when the name looks like VPN software: its full lower-case form holds
// one of the VPN keywords. The program's own names never match.
bool matches_vpn(std::string_view name);

}  // namespace medic
