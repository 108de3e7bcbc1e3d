// launchctl bootout and bootstrap DOMAIN PLIST, disable and enable
// DOMAIN/LABEL, print DOMAIN/LABEL, print-disabled DOMAIN, on the jobs of "launchd_jobs" (their
// "plist" as the simulated Mac names it). The system domain needs root to
// change.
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

// A disabled job is not loaded; a loaded one answers error 37 (error 5 on
// older systems).
ToolOutput bootstrap(Call& call, const std::string& domain, const std::string& path) {
  bool system = domain == "system";
  if (!system && !medic::starts_with(domain, "gui/")) return usage("launchctl");
  if (system && !call.as_root) return {"", "Bootstrap failed: 1: Operation not permitted\n", 1};
  const std::string plist = SimPaths::current().simulated(path);
  for (Json& job : list_of(call.state, "launchd_jobs")) {
    if (text_of(job, "plist") != plist) continue;
    if (flag_of(job, "loaded", true)) return {"", "Bootstrap failed: 37: Operation already in progress\n", 37};
    if (flag_of(job, "disabled")) return {"", "Bootstrap failed: 5: Input/output error\n", 5};
    job["loaded"] = true;
    call.changed = true;
    return {};
  }
  return {"", "Bootstrap failed: 2: No such file or directory\n", 2};
}

ToolOutput enable(Call& call, const std::string& target) {
  bool system = medic::starts_with(target, "system/");
  if (!system && !medic::starts_with(target, "gui/")) return usage("launchctl");
  if (system && !call.as_root) return {"", "Could not enable service: 1: Operation not permitted\n", 1};
  const std::string label = target.substr(target.find('/', system ? 0 : 4) + 1);
  for (Json& job : list_of(call.state, "launchd_jobs")) {
    if (text_of(job, "label") != label) continue;
    job["disabled"] = false;
    call.changed = true;
  }
  return {};
}

ToolOutput print(Call& call, const std::string& target) {
  bool system = medic::starts_with(target, "system/");
  if (!system && !medic::starts_with(target, "gui/")) return usage("launchctl");
  const size_t slash = target.find('/', system ? 0 : 4);
  const std::string label = target.substr(slash + 1);
  for (Json& job : list_of(call.state, "launchd_jobs")) {
    if (text_of(job, "label") == label && flag_of(job, "loaded", true)) {
      return {target + " = {\n\tactive count = 1\n\tpath = " + text_of(job, "plist") + "\n\tstate = running\n}\n"};
    }
  }
  const std::string domain = system ? "system" : "user gui: " + target.substr(4, slash - 4);
  return {"", "Bad request.\nCould not find service \"" + label + "\" in domain for " + domain + "\n", 113};
}

// As macOS 11 and later print it: every job launchd has an override for.
ToolOutput print_disabled(Call& call, const std::string& domain) {
  if (domain != "system" && !medic::starts_with(domain, "gui/")) return usage("launchctl");
  std::string out = "disabled services = {\n";
  for (Json& job : list_of(call.state, "launchd_jobs")) {
    const bool system = medic::starts_with(text_of(job, "plist"), "/Library/LaunchDaemons/");
    if (!job.contains("disabled") || system != (domain == "system")) continue;
    out += "\t\"" + text_of(job, "label") + "\" => " + (flag_of(job, "disabled") ? "disabled" : "enabled") + "\n";
  }
  return {out + "}\n"};
}

}  // namespace

ToolOutput launchctl(Call& call) {
  const auto& a = call.args;
  if (a.size() == 3 && a[0] == "bootout") return bootout(call, a[1], a[2]);
  if (a.size() == 3 && a[0] == "bootstrap") return bootstrap(call, a[1], a[2]);
  if (a.size() == 2 && a[0] == "disable") return disable(call, a[1]);
  if (a.size() == 2 && a[0] == "enable") return enable(call, a[1]);
  if (a.size() == 2 && a[0] == "print") return print(call, a[1]);
  if (a.size() == 2 && a[0] == "print-disabled") return print_disabled(call, a[1]);
  return usage("launchctl");
}

}  // namespace sim
