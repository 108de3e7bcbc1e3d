// Fakes of the tools repairs run, each changing the simulated Mac the way the
// real one changes a Mac. State keys used here:
//   processes[].user ("root" or another user: a user-level kill is refused),
//   processes[].holds (utun names the process keeps alive),
//   processes[].restarts (true: launchd starts it again under a new PID),
//   processes[].job (the launchd label that owns the process),
//   processes[].reused_by_root (what `ps -p PID -o comm=` shows root: the
//                   pid went to another program after the user looked),
//   launchd_jobs[] {plist ("/Library/…" or "~/Library/…"), label, loaded,
//                   disabled, bootout_fails}, dns_stale, dns_cache_flushes,
//   prompt ("cancel": the administrator prompt is cancelled).
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "core/process.h"
#include "core/text.h"
#include "sim.h"

namespace sim {
namespace {

int next_pid(Json& state) {
  int highest = 1000;
  for (const Json& p : list_of(state, "processes")) {
    highest = std::max(highest, std::atoi(text_of(p, "pid").c_str()));
  }
  return highest + 1;
}

// Ends a process; one that launchd keeps alive comes back under a new PID
// unless its job has been unloaded.
void end_process(Json& state, const std::string& pid) {
  Json& processes = list_of(state, "processes");
  for (size_t i = 0; i < processes.size(); ++i) {
    if (text_of(processes[i], "pid") != pid) continue;
    Json gone = processes[i];
    processes.erase(i);
    if (flag_of(gone, "restarts")) {
      gone["pid"] = next_pid(state);
      processes.push_back(gone);
    }
    return;
  }
}

bool may_signal(const Json& process, bool as_root) {
  std::string user = text_of(process, "user", "me");
  return as_root || user == "me";
}

// "0.0.0.0/1" and "0/1" name the same network.
std::string normalise_network(const std::string& destination) {
  size_t slash = destination.find('/');
  std::string net = destination.substr(0, slash);
  std::string suffix = slash == std::string::npos ? "" : destination.substr(slash);
  int dots = 0;
  for (char c : net) dots += c == '.';
  for (; dots < 3; ++dots) net += ".0";
  return net + suffix;
}

// The plist path as the state names it: without the system root, "~" for home.
std::string state_plist_path(const std::string& path) {
  const char* root = std::getenv("KORVEL_MEDIC_SYSROOT");
  const char* home = std::getenv("HOME");
  if (root && *root && medic::starts_with(path, root)) return path.substr(std::string(root).size());
  if (home && *home && medic::starts_with(path, std::string(home) + "/")) {
    return "~" + path.substr(std::string(home).size());
  }
  return path;
}

}  // namespace

ToolOutput kill(Call& call) {
  const auto& a = call.args;
  if (a.empty()) return usage("kill");
  size_t first = a[0].size() > 1 && a[0][0] == '-' ? 1 : 0;
  if (first >= a.size()) return usage("kill");
  ToolOutput out;
  for (size_t i = first; i < a.size(); ++i) {
    Json* process = find_in(call.state, "processes", "pid", a[i]);
    if (!process) {
      out.err += "kill: " + a[i] + ": No such process\n";
      out.exit = 1;
    } else if (!may_signal(*process, call.as_root)) {
      out.err += "kill: " + a[i] + ": Operation not permitted\n";
      out.exit = 1;
    } else {
      end_process(call.state, a[i]);
      call.changed = true;
    }
  }
  return out;
}

ToolOutput killall(Call& call) {
  const auto& a = call.args;
  if (!(a.size() == 2 && a[0] == "-HUP" && a[1] == "mDNSResponder")) return usage("killall");
  if (!call.as_root) return {"", "No matching processes belonging to you were found\n", 1};
  // mDNSResponder reloads the resolver configuration.
  call.state["dns_stale"] = false;
  call.changed = true;
  return {};
}

ToolOutput dscacheutil(Call& call) {
  if (!(call.args.size() == 1 && call.args[0] == "-flushcache")) return usage("dscacheutil");
  int flushes = call.state.value("dns_cache_flushes", 0);
  call.state["dns_cache_flushes"] = flushes + 1;
  call.changed = true;
  return {};
}

ToolOutput route(Call& call) {
  const auto& a = call.args;
  if (!(a.size() == 4 && a[0] == "-n" && a[1] == "delete" && a[2] == "-net")) return usage("route");
  if (!call.as_root) return {"", "route: must be root to alter routing table\n", 1};
  std::string wanted = normalise_network(a[3]);
  Json& routes = list_of(call.state, "routes");
  for (size_t i = 0; i < routes.size(); ++i) {
    if (normalise_network(text_of(routes[i], "destination")) != wanted) continue;
    std::string gateway = text_of(routes[i], "gateway");
    routes.erase(i);
    call.changed = true;
    return {"delete net " + a[3] + ": gateway " + gateway + "\n"};
  }
  return {"", "route: writing to routing socket: not in table\ndelete net " + a[3] + ": not in table\n", 1};
}

ToolOutput launchctl(Call& call) {
  const auto& a = call.args;
  Json& jobs = list_of(call.state, "launchd_jobs");
  if (a.size() == 3 && a[0] == "bootout") {
    bool system = a[1] == "system";
    if (!system && !medic::starts_with(a[1], "gui/")) return usage("launchctl");
    if (system && !call.as_root) return {"", "Boot-out failed: 1: Operation not permitted\n", 1};
    std::string plist = state_plist_path(a[2]);
    for (Json& job : jobs) {
      if (text_of(job, "plist") != plist) continue;
      if (flag_of(job, "bootout_fails")) return {"", "Boot-out failed: 5: Input/output error\n", 5};
      if (!flag_of(job, "loaded", true)) break;
      job["loaded"] = false;
      // Unloading a job ends the processes it owns for good.
      std::string label = text_of(job, "label");
      Json& processes = list_of(call.state, "processes");
      for (size_t i = processes.size(); i-- > 0;) {
        if (text_of(processes[i], "job") == label) processes.erase(i);
      }
      call.changed = true;
      return {};
    }
    return {"", "Boot-out failed: 3: No such process\n", 3};
  }
  if (a.size() == 2 && a[0] == "disable") {
    const std::string& target = a[1];
    bool system = medic::starts_with(target, "system/");
    if (!system && !medic::starts_with(target, "gui/")) return usage("launchctl");
    if (system && !call.as_root) return {"", "Could not disable service: 1: Operation not permitted\n", 1};
    std::string label = target.substr(target.find('/', system ? 0 : 4) + 1);
    for (Json& job : jobs) {
      if (text_of(job, "label") == label) {
        job["disabled"] = true;
        call.changed = true;
      }
    }
    return {};  // launchctl disable succeeds for any label, known or not
  }
  return usage("launchctl");
}

ToolOutput osascript_admin_shell(const std::string& source, const Json& state) {
  static const std::string kPrefix = "do shell script \"";
  static const std::string kSuffix = "\" with administrator privileges";
  std::string body = source.substr(kPrefix.size(), source.size() - kPrefix.size() - kSuffix.size());
  if (text_of(state, "prompt") == "cancel") {
    return {"", "0:" + std::to_string(source.size()) + ": execution error: User canceled. (-128)\n", 1};
  }
  // Undo the AppleScript string escapes.
  std::string text;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\\' && i + 1 < body.size()) {
      char next = body[++i];
      text += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
    } else {
      text += body[i];
    }
  }
  // The root shell: `kill` must reach the fake, never the real processes.
  const char* bin = std::getenv("MEDIC_SIM_BIN");
  std::string script = std::string("kill() { '") + (bin ? bin : "") + "/kill\' \"$@\"; }\n" + text;
  setenv("MEDIC_SIM_AS_ROOT", "1", 1);
  medic::RunResult r = medic::run({"sh", {"-c", script}, std::nullopt});
  if (!r.succeeded()) {
    std::string message = medic::decode_utf8(r.err);
    while (!message.empty() && message.back() == '\n') message.pop_back();
    return {"", "0:" + std::to_string(source.size()) + ": execution error: " + message + " (" +
                    std::to_string(r.exit_status) + ")\n", 1};
  }
  // do shell script drops one final line feed and ends lines with carriage returns.
  std::string out = r.out;
  if (!out.empty() && out.back() == '\n') out.pop_back();
  for (char& c : out) {
    if (c == '\n') c = '\r';
  }
  return {out + "\n"};
}

bool is_admin_script(const std::vector<std::string>& args) {
  return args.size() == 2 && args[0] == "-e" &&
         medic::starts_with(args[1], "do shell script \"") &&
         medic::ends_with(args[1], "\" with administrator privileges");
}

}  // namespace sim
