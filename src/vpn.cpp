#include "vpn.h"

#include "core/text.h"

namespace medic {

bool matches_vpn(std::string_view name) {
  static constexpr std::string_view kKeywords[] = {
      "vpn",        "wireguard", "wg-quick",   "xray",       "sslocal",
      "shadowsocks", "tun2socks", "mullvad",   "surfshark",  "cyberghost",
      "tunnelblick", "windscribe", "tailscale"};
  std::string folded = lower(name);
  if (contains(folded, "korvel-vpn-medic") || contains(folded, "korvel vpn medic")) return false;
  for (std::string_view keyword : kKeywords) {
    if (contains(folded, keyword)) return true;
  }
  return false;
}

}  // namespace medic
