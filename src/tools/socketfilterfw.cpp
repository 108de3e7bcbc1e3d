#include "tools/socketfilterfw.h"

#include "core/text.h"

namespace medic {

std::optional<int> read_firewall_state(std::string_view output) {
  const std::string text = ascii_lower(output);
  // "Firewall is enabled. (State = 1)"
  if (size_t at = text.find("state"); at != std::string::npos) {
    for (size_t i = at + 5; i < text.size(); ++i) {
      const char c = text[i];
      if (c == ' ' || c == '=') continue;
      if (c >= '0' && c <= '2') return c - '0';
      break;
    }
  }
  if (contains(text, "blocking")) return 2;
  if (contains(text, "disabled")) return 0;
  if (contains(text, "enabled")) return 1;
  return std::nullopt;
}

}  // namespace medic
