#include "tools/dscacheutil.h"

#include "core/text.h"

namespace medic {

std::vector<std::string> parse_host_addresses(std::string_view text) {
  std::vector<std::string> out;
  for (const std::string& line : split_lines(text)) {
    for (std::string_view key : {"ip_address", "ipv6_address"}) {
      if (auto v = value_of_key(line, key); v && !v->empty()) out.push_back(*v);
    }
  }
  return out;
}

}  // namespace medic
