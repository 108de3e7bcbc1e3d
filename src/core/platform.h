// Where the program finds the system: tools, system root, home folder,
// limits and build-time addresses. Built once from the environment at
// start-up and passed down; no module reads the environment itself.
#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/product.h"

namespace medic {

inline constexpr const char* kAppVersion = MEDIC_VERSION;
inline constexpr int kDefaultJobs = 32;
inline constexpr int kDefaultToolTimeoutSeconds = 30;
inline constexpr int kDefaultRepairTimeoutSeconds = 120;

// The system's tool folders, the search path of every child process.
inline constexpr std::string_view kSystemToolPath = "/usr/bin:/bin:/usr/sbin:/sbin";

// The locale every child process runs in: UTF-8, so that Cyrillic and
// Chinese texts reach osascript and the tools intact, and the same on every
// Mac. macOS has no C.UTF-8 before 13; Linux (the simulated Mac) has no
// en_US.UTF-8 unless someone generated it.
#ifdef __APPLE__
inline constexpr std::string_view kChildLocale = "en_US.UTF-8";
#else
inline constexpr std::string_view kChildLocale = "C.UTF-8";
#endif

#ifndef MEDIC_DISTRIBUTION
// The simulated Mac's own variables (sim/README.md), which its fake tools
// need wherever they run, the administrator shell included; MEDIC_SIM_PATH
// is where they are, the search path of every child there.
inline constexpr std::array<std::string_view, 7> kSimVariables = {
    "MEDIC_SIM_STATE",       "MEDIC_SIM_BIN",     "MEDIC_SIM_LATENCY_MS", "MEDIC_SIM_FAULT",
    "MEDIC_SIM_FAULT_TOOLS", "MEDIC_SIM_AS_ROOT", "MEDIC_SIM_PATH"};
#endif

struct Platform {
#ifndef MEDIC_DISTRIBUTION
  // Put in front of every absolute system path, so the simulated Mac can
  // live in a folder. Empty on a real Mac; absent from distributable builds.
  std::string sysroot;
#endif
  // This program's process ID, which no repair may signal. The simulated
  // Mac has pids of its own, so it names the program's there
  // (KORVEL_MEDIC_SIM_PID; absent from distributable builds).
  int own_pid = 0;
  std::optional<std::string> home;  // HOME, else the user database; none when neither says
  int jobs = kDefaultJobs;          // read-only tool runs at once (KORVEL_MEDIC_JOBS)
  std::chrono::seconds tool_timeout{kDefaultToolTimeoutSeconds};  // KORVEL_MEDIC_TOOL_TIMEOUT
  // A repair step run as the user (KORVEL_MEDIC_REPAIR_TIMEOUT); the
  // password prompt itself waits as long as the user does.
  std::chrono::seconds repair_timeout{kDefaultRepairTimeoutSeconds};
  std::string site_base_url;        // the maker's site: scheme and host, no trailing slash
  std::string ip_lookup_url;        // the public-IP service
  std::string check_host;           // what the internet check resolves and fetches from
  // Where a child process looks for tools: the system's tool folders. The
  // simulated Mac names its own (MEDIC_SIM_PATH; absent from distributable
  // builds).
  std::string tool_search_path = std::string(kSystemToolPath);
#ifndef MEDIC_DISTRIBUTION
  // The simulated Mac's variables of kSimVariables that are set, as
  // "NAME=value"; absent from distributable builds.
  std::vector<std::string> sim_environment;
#endif

  // The whole environment of every child process, whatever the program's
  // own holds: the search path, a fixed UTF-8 locale and HOME (when known);
  // in builds with test seams, the simulated Mac's own variables too.
  std::vector<std::string> child_environment() const;

  // An absolute system path as seen through the system root.
  std::string system_path(std::string_view absolute) const;

  // `relative` under the home folder; the bare relative path (taken from the
  // working folder) when the home is unknown.
  std::string home_path(std::string_view relative) const;

  // Reads the variables above; unset or invalid ones take their defaults.
  static Platform from_environment();
};

// The interface languages, the default first, in the order the window
// offers them. Every table of texts (the window's, the password prompt's,
// the menus') has one entry for each.
inline constexpr std::array<std::string_view, 4> kLanguages = {"ru", "uk", "en", "zh"};

// One tool the program runs.
struct Tool {
  std::string_view name;  // as the code starts it; its fake and fixture folder bear the name
  std::string_view path;  // where macOS 10.13 and later keep it
  // One of the POSIX utilities (sh, mkdir, …), the same everywhere: the
  // simulated Mac has no fake for it.
  bool posix = false;
};

// Every tool the program runs, by name.
std::span<const Tool> tools();

// The listed tool started as `program`: by its name, or by its absolute
// path (seen through a system root, as Platform::system_path gives it).
// None for anything else, which the program's runner refuses to start.
const Tool* listed_tool(std::string_view program);

// How a macOS tool is named when it is started or written into shell text.
// A distributable build names every tool by its absolute path, so that no
// search path set by another program can put its own in place (an unknown
// name stays bare and is refused by the runner). Other builds give the bare
// name, looked up on PATH, where the simulated Mac puts its fakes.
std::string tool_path(std::string_view name);

}  // namespace medic
