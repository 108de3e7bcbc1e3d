// Fakes of the tools the single fixes run: open (URLs, files, reveal in
// Finder) and the setters of Gatekeeper and the application firewall.
//
// State keys used here:
//   "gatekeeper"  text, "enabled" or "disabled" (set by spctl --master-enable)
//   "firewall"    number, the firewall's global state 0, 1 or 2 (set to 1 by
//                 socketfilterfw --setglobalstate on)
#include <sys/stat.h>

#include <cstdlib>

#include "core/text.h"
#include "sim.h"

namespace sim {
namespace {

// A path inside the simulated Mac's folder is taken as it is (the program
// puts the system root in front of system paths); any other path is looked
// up under the simulated system root, never on the real system.
bool exists_in_sim(const std::string& path) {
  std::string folder = sim_folder();
  std::string where = medic::starts_with(path, folder + "/")
                          ? path
                          : folder + "/sysroot" + (medic::starts_with(path, "/") ? "" : "/") + path;
  struct stat info{};
  return ::stat(where.c_str(), &info) == 0;
}

// "scheme:" as URLs start: a letter, then letters, digits, "+", "-" or ".".
bool is_url(const std::string& text) {
  size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  for (size_t i = 0; i < colon; ++i) {
    char c = text[i];
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!letter && !(i > 0 && other)) return false;
  }
  return true;
}

}  // namespace

// open URL… | open PATH… | open -R PATH…: URLs always open; files must exist.
ToolOutput open_tool(Call& call) {
  auto items = call.args;
  bool reveal = !items.empty() && items[0] == "-R";
  if (reveal) items = items.subspan(1);
  if (items.empty()) return usage("open");
  for (const std::string& item : items) {
    if (medic::starts_with(item, "-")) return usage("open");
    if (!reveal && is_url(item)) continue;
    if (!exists_in_sim(item)) return {"", "The file " + item + " does not exist.\n", 1};
  }
  return {};
}

// spctl --master-enable, as root. The status query lives with the audit fakes.
ToolOutput spctl_set(Call& call) {
  const auto& a = call.args;
  if (!(a.size() == 1 && a[0] == "--master-enable")) return usage("spctl");
  // Not a recorded text: what a user without root is told here.
  if (!call.as_root) return {"", "This operation requires root.\n", 1};
  call.state["gatekeeper"] = "enabled";
  call.changed = true;
  return {};
}

// socketfilterfw --setglobalstate on, as root; prints the new state the way
// the real tool does. The status query lives with the audit fakes.
ToolOutput socketfilterfw_set(Call& call) {
  const auto& a = call.args;
  if (!(a.size() == 2 && a[0] == "--setglobalstate" && a[1] == "on")) return usage("socketfilterfw");
  // Not a recorded text: what a user without root is told here.
  if (!call.as_root) return {"", "Must be root to change settings.\n", 1};
  call.state["firewall"] = 1;
  call.changed = true;
  return {"Firewall is enabled. (State = 1)\n"};
}

}  // namespace sim
