// Replay first: a scenario's recorded outputs ("tool_outputs") answer before
// any fake, verbatim, when the argument vector matches exactly. The first
// match wins; an extending scenario's recordings come before its base's.
#include "sim.h"

namespace sim {

std::optional<ToolOutput> replayed(const Json& state, const Json& argv) {
  const Json& recordings = field(state, "tool_outputs");
  for (const Json& recorded : recordings.is_array() ? recordings : Json::array()) {
    if (field(recorded, "argv") != argv) continue;
    const Json& exit = field(recorded, "exit");
    return ToolOutput{text_of(recorded, "stdout"), text_of(recorded, "stderr"), exit.is_number() ? exit.get<int>() : 0};
  }
  return std::nullopt;
}

}  // namespace sim
