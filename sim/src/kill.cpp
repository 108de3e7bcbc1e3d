// kill [-SIGNAL] PID…: ends the processes the caller may signal (root any,
// the user only "me"'s). One that launchd keeps alive ("restarts") comes back
// under a new PID unless its job has been unloaded.
#include <algorithm>
#include <cstdlib>

#include "sim.h"

namespace sim {

ToolOutput kill(Call& call) {
  const auto& a = call.args;
  size_t first = !a.empty() && a[0].size() > 1 && a[0][0] == '-' ? 1 : 0;
  if (first >= a.size()) return usage("kill");
  ToolOutput out;
  Json& processes = list_of(call.state, "processes");
  for (const std::string& pid : a.subspan(first)) {
    auto process = std::find_if(processes.begin(), processes.end(), [&](const Json& p) { return text_of(p, "pid") == pid; });
    if (process == processes.end() || (!call.as_root && text_of(*process, "user", "me") != "me")) {
      out.err += "kill: " + pid + (process == processes.end() ? ": No such process\n" : ": Operation not permitted\n");
      out.exit = 1;
      continue;
    }
    Json gone = *process;
    processes.erase(process);
    if (flag_of(gone, "restarts")) {
      int highest = 1000;
      for (const Json& p : processes) highest = std::max(highest, std::atoi(text_of(p, "pid").c_str()));
      gone["pid"] = highest + 1;
      processes.push_back(gone);
    }
    call.changed = true;
  }
  return out;
}

}  // namespace sim
