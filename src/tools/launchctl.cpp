#include "tools/launchctl.h"

#include "core/text.h"

namespace medic {

std::vector<std::string> parse_print_disabled(std::string_view output) {
  std::vector<std::string> disabled;
  for (const std::string& line : split_lines(output)) {
    std::string_view text = trim(line);
    if (text.size() < 2 || text.front() != '"') continue;
    const size_t close = text.find('"', 1);
    if (close == std::string_view::npos) continue;
    std::string_view rest = trim(text.substr(close + 1));
    if (!starts_with(rest, "=>")) continue;
    std::string_view state = trim(rest.substr(2));
    if (state == "disabled" || state == "true") disabled.emplace_back(text.substr(1, close - 1));
  }
  return disabled;
}

}  // namespace medic
