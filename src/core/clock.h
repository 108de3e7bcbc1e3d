// Time texts: RFC 3339 in UTC for the action log and restore points, and
// strftime patterns in the local time zone for report files.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace medic {

using TimePoint = std::chrono::system_clock::time_point;

TimePoint now();

// "2025-03-05T14:07:09.123+00:00": no fraction, or 3, 6 or 9 digits, as few
// as show the instant exactly.
std::string rfc3339_utc(TimePoint t);

// The instant in the local time zone (TZ honoured) formatted with strftime.
std::string format_local(TimePoint t, std::string_view pattern);

// What the modules ask about time: the present instant, and an instant in
// the Mac's local time. A seam tests replace with a fixed clock.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimePoint now() const = 0;
  virtual std::string local(TimePoint t, std::string_view pattern) const = 0;
};

// The system's clock and time zone.
class SystemClock final : public Clock {
 public:
  TimePoint now() const override { return medic::now(); }
  std::string local(TimePoint t, std::string_view pattern) const override {
    return format_local(t, pattern);
  }
};

}  // namespace medic
