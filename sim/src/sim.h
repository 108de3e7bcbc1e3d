// The simulated Mac: fake macOS tools that read and change one shared state
// file, printing the layouts of the real tools' outputs. Never touches the
// real system.
#pragma once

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

// The folder holding the simulated Mac: the state file, home/ and sysroot/.
std::string sim_folder();

// The text padded with spaces to `width`, on the right or (right=true) the left.
std::string pad(const std::string& text, size_t width, bool right = false);

// Field helpers that tolerate scenarios leaving keys out.
const Json& field(const Json& object, const char* key);  // null when absent
std::string text_of(const Json& object, const char* key, const std::string& fallback = "");
bool flag_of(const Json& object, const char* key, bool fallback = false);
Json& list_of(Json& state, const char* key);  // creates an empty array when absent
// The first item of state[list] whose `key` is the text `value`, or null.
Json* find_in(Json& state, const char* list, const char* key, const std::string& value);

// Network tools.
ToolOutput scutil(Call& call);
ToolOutput networksetup(Call& call);
ToolOutput ifconfig(Call& call);
ToolOutput netstat(Call& call);
ToolOutput pfctl(Call& call);
ToolOutput ps(Call& call);
ToolOutput systemextensionsctl(Call& call);

// Repair tools.
ToolOutput kill(Call& call);
ToolOutput killall(Call& call);
ToolOutput dscacheutil(Call& call);
ToolOutput route(Call& call);
ToolOutput launchctl(Call& call);

// osascript's `do shell script "…" with administrator privileges`: runs the
// text in a simulated root shell, outside the state lock (the tools it runs
// take it themselves).
bool is_admin_script(const std::vector<std::string>& args);
ToolOutput osascript_admin_shell(const std::string& source, const Json& state);

// Fix tools. spctl and socketfilterfw: the setters only.
ToolOutput open_tool(Call& call);
ToolOutput spctl_set(Call& call);
ToolOutput socketfilterfw_set(Call& call);
// Tools of the health check and the security audit.
ToolOutput df(Call& call);
ToolOutput spctl(Call& call);
ToolOutput socketfilterfw(Call& call);
ToolOutput lsof(Call& call);
ToolOutput codesign(Call& call);
ToolOutput curl(Call& call);
ToolOutput plutil(Call& call);
// osascript's System Events login-item query; any other script is refused.
ToolOutput osascript_login_items(Call& call);

}  // namespace sim
