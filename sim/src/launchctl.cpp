// launchctl bootout DOMAIN PLIST and launchctl disable DOMAIN/LABEL, on the
// jobs of "launchd_jobs" (their "plist" as the simulated Mac names it). The
// system domain needs root.
#include "core/text.h"
#include "sim.h"

namespace sim {
namespace {

ToolOutput bootout(Call& call, const std::string& domain, const std::string& path) {
  bool system = domain == "system";
  if (!system && !medic::starts_with(domain, "gui/")) return usage("launchctl");
  if (system && !call.as_root) return {"", "Boot-out failed: 1: Operation not permitted\n", 1};
  const std::string plist = SimPaths::current().simulated(path);
  for (Json& job : list_of(call.state, "launchd_jobs")) {
    if (text_of(job, "plist") != plist) continue;
    if (flag_of(job, "bootout_fails")) return {"", "Boot-out failed: 5: Input/output error\n", 5};
    if (!flag_of(job, "loaded", true)) break;
    job["loaded"] = false;
    // Unloading a job ends the processes it owns for good.
    const std::string label = text_of(job, "label");
    Json& processes = list_of(call.state, "processes");
    for (size_t i = processes.size(); i-- > 0;) {
      if (text_of(processes[i], "job") == label) processes.erase(i);
    }
    call.changed = true;
    return {};
  }
  return {"", "Boot-out failed: 3: No such process\n", 3};
}

ToolOutput disable(Call& call, const std::string& target) {
  bool system = medic::starts_with(target, "system/");
  if (!system && !medic::starts_with(target, "gui/")) return usage("launchctl");
  if (system && !call.as_root) return {"", "Could not disable service: 1: Operation not permitted\n", 1};
  const std::string label = target.substr(target.find('/', system ? 0 : 4) + 1);
  for (Json& job : list_of(call.state, "launchd_jobs")) {
    if (text_of(job, "label") != label) continue;
    job["disabled"] = true;
    call.changed = true;
  }
  return {};  // launchctl disable succeeds for any label, known or not
}

}  // namespace

ToolOutput launchctl(Call& call) {
  const auto& a = call.args;
  if (a.size() == 3 && a[0] == "bootout") return bootout(call, a[1], a[2]);
  if (a.size() == 2 && a[0] == "disable") return disable(call, a[1]);
  return usage("launchctl");
}

}  // namespace sim
