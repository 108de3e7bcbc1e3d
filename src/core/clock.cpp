#include "core/clock.h"

#include <time.h>

#include <cstdio>

namespace medic {

TimePoint now() { return std::chrono::system_clock::now(); }

std::string rfc3339_utc(TimePoint t) {
  using namespace std::chrono;
  auto since = t.time_since_epoch();
  auto secs = floor<seconds>(since);
  long long nanos = duration_cast<nanoseconds>(since - secs).count();
  time_t tt = static_cast<time_t>(secs.count());
  tm utc{};
  gmtime_r(&tt, &utc);
  char base[32];
  strftime(base, sizeof base, "%Y-%m-%dT%H:%M:%S", &utc);
  std::string out = base;
  char frac[24] = "";
  if (nanos == 0) {
  } else if (nanos % 1000000 == 0) {
    snprintf(frac, sizeof frac, ".%03lld", nanos / 1000000);
  } else if (nanos % 1000 == 0) {
    snprintf(frac, sizeof frac, ".%06lld", nanos / 1000);
  } else {
    snprintf(frac, sizeof frac, ".%09lld", nanos);
  }
  return out + frac + "+00:00";
}

std::string format_local(TimePoint t, std::string_view pattern) {
  time_t tt = std::chrono::system_clock::to_time_t(t);
  tm local{};
  tzset();
  localtime_r(&tt, &local);
  char buf[128];
  size_t n = strftime(buf, sizeof buf, std::string(pattern).c_str(), &local);
  return std::string(buf, n);
}

}  // namespace medic
