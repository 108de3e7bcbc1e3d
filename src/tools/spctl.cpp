#include "tools/spctl.h"

#include "core/text.h"

namespace medic {

std::optional<bool> read_gatekeeper_enabled(std::string_view output) {
  const std::string text = ascii_lower(output);
  if (contains(text, "disabled")) return false;
  if (contains(text, "enabled")) return true;
  return std::nullopt;
}

}  // namespace medic
