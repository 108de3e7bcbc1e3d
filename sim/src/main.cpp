// korvel-sim: every fake macOS tool in one program, chosen by the name it is
// started under; `korvel-sim setup SCENARIO DIR` lays out a fresh simulated Mac.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>

#include "core/paths.h"
#include "core/text.h"
#include "sim.h"

namespace {

// The fakes by tool name. df, lsof, systemextensionsctl and osascript's
// other scripts have none: nothing changes what they print, so they answer
// from the scenario's recordings only.
const std::map<std::string, sim::Tool> kFakes = {
    {"scutil", sim::scutil},           {"networksetup", sim::networksetup},     {"ifconfig", sim::ifconfig},
    {"netstat", sim::netstat},         {"route", sim::route},                   {"pfctl", sim::pfctl},
    {"ps", sim::ps},                   {"kill", sim::kill},                     {"killall", sim::killall},
    {"dscacheutil", sim::dscacheutil}, {"launchctl", sim::launchctl},           {"open", sim::open_tool},
    {"spctl", sim::spctl},             {"socketfilterfw", sim::socketfilterfw}, {"codesign", sim::codesign},
    {"curl", sim::curl},               {"plutil", sim::plutil},                 {"dsmemberutil", sim::dsmemberutil},
};

}  // namespace

int main(int argc, char** argv) {
  const std::string name(medic::last_path_piece(argv[0]));
  if (name == "korvel-sim") {
    if (argc == 4 && std::string(argv[1]) == "setup") return sim::setup(argv[2], argv[3]);
    std::fputs("usage: korvel-sim setup SCENARIO.json DIR\n", stderr);
    return 64;
  }
  // Not a macOS tool of its own: the shell every other runs in.
  if (name == "sh") return sim::shell(argc, argv);
  const char* state = std::getenv("MEDIC_SIM_STATE");
  if (!state || !*state) {
    std::fputs("korvel-sim: no simulator state (MEDIC_SIM_STATE); refusing to run\n", stderr);
    return 70;
  }
  const std::vector<std::string> args(argv + 1, argv + argc);
  const bool as_root = std::getenv("MEDIC_SIM_AS_ROOT") != nullptr;
  if (const char* latency = std::getenv("MEDIC_SIM_LATENCY_MS")) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(latency)));
  }
  medic::Json call = {{"argv", medic::Json::array({name})}};
  for (const std::string& arg : args) call["argv"].push_back(arg);
  if (as_root) call["root"] = true;
  (void)medic::append_line(sim::SimPaths::current().folder + "/calls.jsonl", medic::to_text(call));

  // The administrator shell runs tools that take the state's lock themselves.
  if (name == "osascript" && sim::is_admin_script(args)) {
    return sim::finish(name, sim::osascript_admin_shell(args[1], sim::read_state()));
  }
  auto fake = kFakes.find(name);
  return sim::finish(name, sim::run_on_state(call["argv"], as_root, fake == kFakes.end() ? nullptr : fake->second));
}
