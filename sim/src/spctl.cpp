// spctl --status reads Gatekeeper's state ("gatekeeper": "enabled", the
// default, or "disabled"); spctl --master-enable, as root, turns it on.
#include "sim.h"

namespace sim {

ToolOutput spctl(Call& call) {
  const auto& a = call.args;
  if (a.size() == 1 && a[0] == "--status") {
    bool enabled = text_of(call.state, "gatekeeper", "enabled") != "disabled";
    return {enabled ? "assessments enabled\n" : "assessments disabled\n"};
  }
  if (!(a.size() == 1 && a[0] == "--master-enable")) return usage("spctl");
  // Not a recorded text: what a user without root is told here.
  if (!call.as_root) return {"", "This operation requires root.\n", 1};
  call.state["gatekeeper"] = "enabled";
  call.changed = true;
  return {};
}

}  // namespace sim
