// ps: the process listings (pid and command; the `ps aux` table) and one
// process's command.
#include "sim.h"

namespace sim {
namespace {

std::string aux_table(Json& processes) {
  std::string out = "USER              PID  %CPU %MEM      VSZ    RSS   TT  STAT STARTED      TIME COMMAND\n";
  for (const Json& p : processes) {
    out += pad(text_of(p, "user", "me"), 16) + " " + pad(text_of(p, "pid"), 5, true) + " " +
           pad(text_of(p, "cpu", "0.0"), 5, true) + " " + pad(text_of(p, "mem", "0.1"), 4, true) +
           " 4268000  12000   ??  S    9:15AM    0:01.20 " + text_of(p, "args", text_of(p, "command")) + "\n";
  }
  return out;
}

}  // namespace

ToolOutput ps(Call& call) {
  const auto& a = call.args;
  Json& processes = list_of(call.state, "processes");
  if (a.size() == 2 && (a[0] == "-Ao" || a[0] == "-axo") && a[1] == "pid=,comm=") {
    std::string out;
    for (const Json& p : processes) out += pad(text_of(p, "pid"), 5, true) + " " + text_of(p, "command") + "\n";
    return {out};
  }
  if (a.size() == 4 && a[0] == "-p" && a[2] == "-o" && a[3] == "comm=") {
    // "reused_by_root": what root sees at that pid later, as when the
    // process ended and its pid went to another program meanwhile.
    const Json* p = find_in(call.state, "processes", "pid", a[1]);
    if (!p) return {"", "", 1};
    std::string reused = text_of(*p, "reused_by_root");
    return {(call.as_root && !reused.empty() ? reused : text_of(*p, "command")) + "\n"};
  }
  if (a.size() == 1 && a[0] == "aux") return {aux_table(processes)};
  return usage("ps");
}

}  // namespace sim
