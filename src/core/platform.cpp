#include "core/platform.h"

#include <cstdlib>

#include "core/paths.h"

#ifndef MEDIC_SITE_BASE_URL
#define MEDIC_SITE_BASE_URL "https://korvelvpn.com"
#endif
#ifndef MEDIC_IP_LOOKUP_URL
#define MEDIC_IP_LOOKUP_URL "https://api.ipify.org"
#endif

namespace medic {
namespace {

int positive_int(const char* name, int fallback) {
  const char* text = std::getenv(name);
  if (!text || !*text) return fallback;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  if (*end != '\0' || value < 1 || value > 10000) return fallback;
  return static_cast<int>(value);
}

}  // namespace

std::string Platform::system_path(std::string_view absolute) const {
  return sysroot + std::string(absolute);
}

std::string Platform::home_path(std::string_view relative) const {
  return home ? join_path(*home, relative) : std::string(relative);
}

Platform Platform::from_environment() {
  Platform p;
  if (const char* root = std::getenv("KORVEL_MEDIC_SYSROOT")) p.sysroot = root;
  while (!p.sysroot.empty() && p.sysroot.back() == '/') p.sysroot.pop_back();
  p.home = find_home_folder();
  p.jobs = positive_int("KORVEL_MEDIC_JOBS", kDefaultJobs);
  p.tool_timeout = std::chrono::seconds(
      positive_int("KORVEL_MEDIC_TOOL_TIMEOUT", kDefaultToolTimeoutSeconds));
  p.site_base_url = MEDIC_SITE_BASE_URL;
  p.ip_lookup_url = MEDIC_IP_LOOKUP_URL;
  return p;
}

}  // namespace medic
