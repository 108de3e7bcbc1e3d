// The one map between the simulated Mac's paths and the files on disk.
#include <cstdlib>

#include "core/text.h"
#include "sim.h"

namespace sim {

SimPaths SimPaths::current() {
  const char* state = std::getenv("MEDIC_SIM_STATE");
  std::string path = state ? state : "";
  size_t slash = path.rfind('/');
  return {slash == std::string::npos ? "." : path.substr(0, slash)};
}

std::string SimPaths::real(const std::string& path) const {
  if (medic::starts_with(path, "~/")) return folder + "/home" + path.substr(1);
  if (path.empty() || path[0] != '/' || medic::starts_with(path, folder + "/")) return path;
  return folder + "/sysroot" + path;
}

std::string SimPaths::simulated(const std::string& path) const {
  for (auto [below, shown] : {std::pair<std::string, std::string>{folder + "/sysroot/", "/"},
                              {folder + "/home/", "~/"}}) {
    if (medic::starts_with(path, below)) return shown + path.substr(below.size());
  }
  return path;
}

}  // namespace sim
