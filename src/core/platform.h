// Where the program finds the system: tool search path, system root, home
// folder, limits and build-time addresses. Built once from the environment
// at start-up and passed down; no module reads the environment itself.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace medic {

inline constexpr const char* kAppVersion = "1.0.0";
inline constexpr int kDefaultJobs = 32;
inline constexpr int kDefaultToolTimeoutSeconds = 30;

struct Platform {
  // Put in front of every absolute system path (KORVEL_MEDIC_SYSROOT), so
  // the simulated Mac can live in a folder. Empty on a real Mac.
  std::string sysroot;
  std::optional<std::string> home;  // HOME, else the user database; none when neither says
  int jobs = kDefaultJobs;          // read-only tool runs at once (KORVEL_MEDIC_JOBS)
  std::chrono::seconds tool_timeout{kDefaultToolTimeoutSeconds};  // KORVEL_MEDIC_TOOL_TIMEOUT
  std::string site_base_url;        // the maker's site: scheme and host, no trailing slash
  std::string ip_lookup_url;        // the public-IP service

  // An absolute system path as seen through the system root.
  std::string system_path(std::string_view absolute) const;

  // `relative` under the home folder; the bare relative path (taken from the
  // working folder) when the home is unknown.
  std::string home_path(std::string_view relative) const;

  // Reads the variables above; unset or invalid ones take their defaults.
  static Platform from_environment();
};

}  // namespace medic
