// The simulated Mac: fake macOS tools that read and change one shared state
// file, printing the layouts of the real tools' outputs. Never touches the
// real system.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/json.h"

namespace sim {

using medic::Json;

struct ToolOutput {
  std::string out, err;
  int exit = 0;
};

// What a fake tool sees: its arguments (without its own name), the state it
// may change, and whether it runs in the simulated root shell.
struct Call {
  std::span<const std::string> args;
  Json& state;
  bool as_root = false;
  bool changed = false;  // set by a tool that modified the state
};

using Tool = ToolOutput (*)(Call& call);

// A tool's usage error, as a wrong call to the real tool shows it.
ToolOutput usage(const std::string& tool);

// The text padded with spaces to `width`, on the right or (right=true) the left.
std::string pad(const std::string& text, size_t width, bool right = false);

// Field helpers that tolerate scenarios leaving keys out.
const Json& field(const Json& object, const char* key);  // null when absent
std::string text_of(const Json& object, const char* key, const std::string& fallback = "");
bool flag_of(const Json& object, const char* key, bool fallback = false);
Json& list_of(Json& state, const char* key);  // creates an empty array when absent
// The first item of state[list] whose `key` is the text `value`, or null.
Json* find_in(Json& state, const char* list, const char* key, const std::string& value);

// The one map between the simulated Mac's paths and the files on disk
// (paths.cpp). The Mac lives in a folder: the state file, calls.jsonl,
// sysroot/ (its "/") and home/ (its "~").
struct SimPaths {
  std::string folder;
  static SimPaths current();  // the folder of MEDIC_SIM_STATE
  // Where a path given to a tool is on disk: as it is inside the folder (the
  // program puts the system root in front of system paths) or relative,
  // "~/x" below home/, any other absolute path below sysroot/.
  std::string real(const std::string& path) const;
  // The Mac's name for a file on disk: "/x" below sysroot/, "~/x" below home/.
  std::string simulated(const std::string& path) const;
};

// The state, read under the shared lock; null when it cannot be read.
Json read_state();
// Answers one call (argv: the tool's bare name, then its arguments) on the
// state file, under its lock: from the scenario's recordings first, else
// from `fake` (none: a refusal), saving what the fake changed.
ToolOutput run_on_state(const Json& argv, bool as_root, Tool fake);

// The scenario's recorded answer for exactly this argument vector (the tool's
// bare name first), if any (replay.cpp).
std::optional<ToolOutput> replayed(const Json& state, const Json& argv);

// Prints the output and exits as the fault knobs say (faults.cpp).
int finish(const std::string& name, ToolOutput output);

// `korvel-sim setup SCENARIO DIR` (scenario.cpp).
int setup(const std::string& scenario_path, const std::string& dir);

// The name of an item of "interfaces": a name, or an object with "name".
std::string interface_name(const Json& item);
// Whether a running process holds the interface (its "holds").
bool held(Json& state, const std::string& interface);
// Whether the route the check host's address takes (the longest prefix of
// its family's table that holds it; "check_host_addresses", default one
// IPv4 and one IPv6 address of Apple's) leads into a utun no running process
// holds and that is not macOS's own: the traffic then goes into a dead
// tunnel (routes.cpp).
bool dead_tunnel_route(Json& state);

// The DNS servers a service uses: its manual ones, else DHCP's.
std::vector<std::string> dns_servers_of(const Json& service);

// The fakes, one per tool name (main.cpp has the table).
ToolOutput scutil(Call& call);
ToolOutput networksetup(Call& call);
ToolOutput ifconfig(Call& call);
ToolOutput netstat(Call& call);
ToolOutput pfctl(Call& call);
ToolOutput ps(Call& call);
ToolOutput kill(Call& call);
ToolOutput killall(Call& call);
ToolOutput dscacheutil(Call& call);
ToolOutput route(Call& call);
ToolOutput launchctl(Call& call);
ToolOutput dsmemberutil(Call& call);
ToolOutput open_tool(Call& call);
ToolOutput spctl(Call& call);
ToolOutput socketfilterfw(Call& call);
ToolOutput codesign(Call& call);
ToolOutput curl(Call& call);
ToolOutput plutil(Call& call);
// The first error plutil reports in an XML property list, in its words, or
// "" when there is none; then `xml` is cut where the list ends, as plutil
// ignores what follows (plist_check.cpp).
std::string first_plist_error(std::string_view& xml);

// osascript's `do shell script "…" with administrator privileges`: runs the
// text in a simulated root shell, outside the state lock (the tools it runs
// take it themselves). Any other script answers from recordings.
bool is_admin_script(const std::vector<std::string>& args);
ToolOutput osascript_admin_shell(const std::string& source, const Json& state);

// sh: execs the system's /bin/sh with the arguments, `sh -c TEXT`'s text
// led by a `kill` function that calls the fake kill (sh.cpp). Returns only
// when /bin/sh cannot start.
int shell(int argc, char** argv);

}  // namespace sim
