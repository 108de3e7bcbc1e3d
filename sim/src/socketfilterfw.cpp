// The application firewall's tool, linked at its absolute system path:
// --getglobalstate reads "firewall" (0, the default, 1 or 2);
// --setglobalstate on, as root, sets it to 1 and prints the new state.
#include "sim.h"

namespace sim {
namespace {

std::string state_line(const std::string& state) {
  if (state == "1") return "Firewall is enabled. (State = 1)\n";
  if (state == "2") return "Firewall is blocking all non-essential incoming connections. (State = 2)\n";
  return "Firewall is disabled. (State = 0)\n";
}

}  // namespace

ToolOutput socketfilterfw(Call& call) {
  const auto& a = call.args;
  if (a.size() == 1 && a[0] == "--getglobalstate") return {state_line(text_of(call.state, "firewall", "0"))};
  if (!(a.size() == 2 && a[0] == "--setglobalstate" && a[1] == "on")) return usage("socketfilterfw");
  // Not a recorded text: what a user without root is told here.
  if (!call.as_root) return {"", "Must be root to change settings.\n", 1};
  call.state["firewall"] = 1;
  call.changed = true;
  return {state_line("1")};
}

}  // namespace sim
