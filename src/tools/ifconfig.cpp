#include "tools/ifconfig.h"

#include "core/text.h"

namespace medic {

bool ifconfig_destroy_refused(std::string_view err) { return contains(err, "Invalid argument"); }

std::vector<std::string> parse_utun_interfaces(std::string_view ifconfig_l) {
  std::vector<std::string> out;
  for (std::string_view word : words(ifconfig_l)) {
    if (starts_with(word, "utun")) out.emplace_back(word);
  }
  return out;
}

std::vector<InterfaceAddresses> read_ifconfig_listing(std::string_view ifconfig) {
  std::vector<InterfaceAddresses> out;
  for (const std::string& line : split_lines(ifconfig)) {
    if (!line.empty() && !is_white_space(static_cast<unsigned char>(line[0]))) {
      out.push_back({line.substr(0, line.find(':'))});
      continue;
    }
    std::vector<std::string> parts = words(line);
    if (out.empty() || parts.size() < 2) continue;
    if (parts[0] == "inet") out.back().inet = true;
    if (parts[0] == "inet6") (starts_with(ascii_lower(parts[1]), "fe80:") ? out.back().link_local6 : out.back().other6) = true;
  }
  return out;
}

}  // namespace medic
