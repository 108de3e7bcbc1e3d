// sh on the simulated Mac: the system's own shell, except that `kill`
// reaches the simulated processes (the fake kill) and never this machine's,
// whatever shell text asks for it, the administrator shell's included.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "sim.h"

namespace sim {
namespace {

std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

int shell(int argc, char** argv) {
  std::vector<std::string> args = {"sh"};
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  if (args.size() >= 3 && args[1] == "-c") {
    const char* bin = std::getenv("MEDIC_SIM_BIN");
    const std::string kill = bin && *bin ? "kill() { " + quoted(std::string(bin) + "/kill") +
                                               " \"$@\"; }\n"
                                         : "kill() { echo 'kill: no simulated Mac here (MEDIC_SIM_BIN)' >&2; return 1; }\n";
    args[2] = kill + args[2];
  }
  std::vector<char*> pointers;
  for (std::string& arg : args) pointers.push_back(arg.data());
  pointers.push_back(nullptr);
  ::execv("/bin/sh", pointers.data());
  std::perror("korvel-sim: /bin/sh");
  return 127;
}

}  // namespace sim
