#include "vpn.h"

#include <gtest/gtest.h>

namespace medic {
namespace {

TEST(MatchesVpn, KeywordsAndSelfExclusion) {
  struct Case {
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"WireGuard", true},          {"wireguard-go", true},     {"wg-quick", true},
      {"Xray", true},               {"sslocal", true},          {"ShadowsocksX-NG", true},
      {"tun2socks", true},          {"Mullvad VPN", true},      {"Surfshark", true},
      {"CyberGhost", true},         {"Tunnelblick", true},      {"Windscribe", true},
      {"Tailscale", true},          {"openvpn", true},          {"korvel-vpn-helper", true},
      {"Korvel-VPN-Medic", false},  {"KORVEL VPN MEDIC.app", false},
      {"korvel-vpn-medic-cli", false}, {"Safari", false},        {"", false},
      {"\u212Aorvel-vpn-medic", false},  // the Kelvin sign folds to k
      {"V\u0130PN", false},              // dotted capital I folds to two characters
  };
  for (const Case& c : cases) EXPECT_EQ(c.matches, matches_vpn(c.name)) << c.name;
}

}  // namespace
}  // namespace medic
