#include "core/platform.h"

#include <unistd.h>

#include <cstdlib>

#include "core/paths.h"
#include "core/product.h"

// Build settings may name other addresses; these are the defaults.
#ifndef MEDIC_SITE_BASE_URL
#define MEDIC_SITE_BASE_URL MEDIC_DEFAULT_SITE_BASE_URL
#endif
#ifndef MEDIC_IP_LOOKUP_URL
#define MEDIC_IP_LOOKUP_URL MEDIC_DEFAULT_IP_LOOKUP_URL
#endif
#ifndef MEDIC_CHECK_HOST
#define MEDIC_CHECK_HOST MEDIC_DEFAULT_CHECK_HOST
#endif

namespace medic {
namespace {

int positive_int(const char* name, int fallback, long most = 10000) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (*end != '\0' || value < 1 || value > most) return fallback;
  return static_cast<int>(value);
}

// Where macOS 10.13 and later keep the tools the program runs.
constexpr Tool kTools[] = {
    {"chmod", "/bin/chmod", true},
    {"chown", "/usr/sbin/chown", true},
    {"codesign", "/usr/bin/codesign"},
    {"curl", "/usr/bin/curl"},
    {"df", "/bin/df"},
    {"dscacheutil", "/usr/bin/dscacheutil"},
    {"env", "/usr/bin/env", true},
    {"dsmemberutil", "/usr/bin/dsmemberutil"},
    {"grep", "/usr/bin/grep", true},
    {"id", "/usr/bin/id", true},
    {"ifconfig", "/sbin/ifconfig"},
    {"kill", "/bin/kill"},
    {"killall", "/usr/bin/killall"},
    {"launchctl", "/bin/launchctl"},
    {"lsof", "/usr/sbin/lsof"},
    {"mkdir", "/bin/mkdir", true},
    {"mv", "/bin/mv", true},
    {"netstat", "/usr/sbin/netstat"},
    {"networksetup", "/usr/sbin/networksetup"},
    {"open", "/usr/bin/open"},
    {"osascript", "/usr/bin/osascript"},
    {"pfctl", "/sbin/pfctl"},
    {"plutil", "/usr/bin/plutil"},
    {"ps", "/bin/ps"},
    {"rm", "/bin/rm", true},
    {"route", "/sbin/route"},
    {"scutil", "/usr/sbin/scutil"},
    {"sh", "/bin/sh", true},
    {"shasum", "/usr/bin/shasum", true},
    {"socketfilterfw", "/usr/libexec/ApplicationFirewall/socketfilterfw"},
    {"spctl", "/usr/sbin/spctl"},
    {"systemextensionsctl", "/usr/bin/systemextensionsctl"},
};

}  // namespace

std::span<const Tool> tools() { return kTools; }

const Tool* listed_tool(std::string_view program) {
  for (const Tool& tool : kTools) {
    if (program == tool.name || program == tool.path) return &tool;
#ifndef MEDIC_DISTRIBUTION
    // Under a simulated system root.
    if (program.size() > tool.path.size() && program.ends_with(tool.path)) return &tool;
#endif
  }
  return nullptr;
}

std::string tool_path(std::string_view name) {
#ifdef MEDIC_DISTRIBUTION
  for (const Tool& tool : kTools) {
    if (tool.name == name) return std::string(tool.path);
  }
#endif
  return std::string(name);
}

std::string Platform::system_path(std::string_view absolute) const {
#ifdef MEDIC_DISTRIBUTION
  return std::string(absolute);
#else
  return sysroot + std::string(absolute);
#endif
}

std::vector<std::string> Platform::child_environment() const {
  std::vector<std::string> env = {"PATH=" + tool_search_path, "LANG=" + std::string(kChildLocale),
                                  "LC_ALL=" + std::string(kChildLocale)};
  if (home) env.push_back("HOME=" + *home);
#ifndef MEDIC_DISTRIBUTION
  env.insert(env.end(), sim_environment.begin(), sim_environment.end());
#endif
  return env;
}

std::string Platform::home_path(std::string_view relative) const {
  return home ? join_path(*home, relative) : std::string(relative);
}

Platform Platform::from_environment() {
  Platform p;
#ifndef MEDIC_DISTRIBUTION
  if (const char* root = std::getenv("KORVEL_MEDIC_SYSROOT")) p.sysroot = root;
  while (!p.sysroot.empty() && p.sysroot.back() == '/') p.sysroot.pop_back();
  p.own_pid = positive_int("KORVEL_MEDIC_SIM_PID", static_cast<int>(::getpid()), 99999);
  if (const char* path = std::getenv("MEDIC_SIM_PATH"); path && *path) p.tool_search_path = path;
  for (std::string_view name : kSimVariables) {
    if (const char* value = std::getenv(std::string(name).c_str())) {
      p.sim_environment.push_back(std::string(name) + "=" + value);
    }
  }
#else
  p.own_pid = static_cast<int>(::getpid());
#endif
  p.home = find_home_folder();
  p.jobs = positive_int("KORVEL_MEDIC_JOBS", kDefaultJobs);
  p.tool_timeout = std::chrono::seconds(
      positive_int("KORVEL_MEDIC_TOOL_TIMEOUT", kDefaultToolTimeoutSeconds));
  p.repair_timeout = std::chrono::seconds(
      positive_int("KORVEL_MEDIC_REPAIR_TIMEOUT", kDefaultRepairTimeoutSeconds));
  p.site_base_url = MEDIC_SITE_BASE_URL;
  p.ip_lookup_url = MEDIC_IP_LOOKUP_URL;
  p.check_host = MEDIC_CHECK_HOST;
  return p;
}

}  // namespace medic
