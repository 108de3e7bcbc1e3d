#include "core/clock.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>

#include "support.h"

namespace medic {
namespace {

TEST(Rfc3339Utc, FewestFractionDigitsThatShowTheInstant) {
  using namespace std::chrono;
  const TimePoint base = sys_days{2025y / March / 5} + 14h + 7min + 9s;
  struct Case {
    nanoseconds extra;
    const char* text;
  };
  const Case cases[] = {
      {0ns, "2025-03-05T14:07:09+00:00"},
      {123ms, "2025-03-05T14:07:09.123+00:00"},
      {100ms, "2025-03-05T14:07:09.100+00:00"},
      {123456us, "2025-03-05T14:07:09.123456+00:00"},
      {123456789ns, "2025-03-05T14:07:09.123456789+00:00"},
      {5ns, "2025-03-05T14:07:09.000000005+00:00"},
  };
  for (const Case& c : cases) {
    // macOS's clock counts microseconds, Linux's nanoseconds: an instant
    // finer than this clock's tick cannot be made on it.
    const auto held = duration_cast<system_clock::duration>(c.extra);
    if (duration_cast<nanoseconds>(held) != c.extra) {
      std::printf("[  NOT RUN ] %s: this clock counts in steps of %lld ns\n", c.text,
                  static_cast<long long>(duration_cast<nanoseconds>(system_clock::duration(1)).count()));
      continue;
    }
    EXPECT_EQ(c.text, rfc3339_utc(base + held));
  }
}

TEST(FormatLocal, HonoursTheTimeZone) {
  using namespace std::chrono;
  const TimePoint t = sys_days{2025y / March / 5} + 11h + 7min + 9s;
  test::ScopedEnv moscow("TZ", "Europe/Moscow");
  EXPECT_EQ("2025-03-05_14-07-09", SystemClock().local(t, "%Y-%m-%d_%H-%M-%S"));
  EXPECT_EQ("2025-03-05 14:07:09", format_local(t, "%Y-%m-%d %H:%M:%S"));
}

}  // namespace
}  // namespace medic
