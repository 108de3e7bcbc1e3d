// ifconfig's printed answers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace medic {

// Whether `ifconfig utunN destroy` was refused because the tunnel is still
// held open: "ifconfig: SIOCIFDESTROY: Invalid argument".
bool ifconfig_destroy_refused(std::string_view err);

// One interface of the full `ifconfig` listing and the kinds of address it
// holds.
struct InterfaceAddresses {
  std::string name;
  bool inet = false;         // an IPv4 address
  bool link_local6 = false;  // an IPv6 "fe80:" one
  bool other6 = false;       // any other IPv6 one
};
// Every interface, in order: a line that does not begin with white space
// names one ("utun3: flags=…"); the lines below it are its.
std::vector<InterfaceAddresses> read_ifconfig_listing(std::string_view ifconfig);

// `ifconfig -l`: the utun interfaces among the names, in order.
std::vector<std::string> parse_utun_interfaces(std::string_view ifconfig_l);

}  // namespace medic
