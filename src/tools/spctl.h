// spctl's printed answers.
#pragma once

#include <optional>
#include <string_view>

namespace medic {

// `spctl --status`: "assessments enabled" or "assessments disabled".
std::optional<bool> read_gatekeeper_enabled(std::string_view output);

}  // namespace medic
