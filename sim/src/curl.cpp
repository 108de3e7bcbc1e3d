// curl -s --max-time N URL: the public-IP lookup. "curl": {"stdout": the
// answer, "delay_ms": how long it takes, "hang": true never answers, so the
// time limit ends it}; no "curl": no network. -s keeps curl's own complaints
// off both streams: only the exit status tells.
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "sim.h"

namespace sim {

ToolOutput curl(Call& call) {
  const auto& a = call.args;
  if (!(a.size() == 4 && a[0] == "-s" && a[1] == "--max-time")) return usage("curl");
  int max_seconds = 0;
  auto [end, error] = std::from_chars(a[2].data(), a[2].data() + a[2].size(), max_seconds);
  if (error != std::errc() || end != a[2].data() + a[2].size() || max_seconds < 1) return usage("curl");
  const Json& lookup = field(call.state, "curl");
  if (!lookup.is_object()) return {"", "", 6};  // could not resolve the host
  const auto limit = std::chrono::seconds(max_seconds);
  const auto delay = std::chrono::milliseconds(std::atol(text_of(lookup, "delay_ms", "0").c_str()));
  if (flag_of(lookup, "hang") || delay >= limit) {
    std::this_thread::sleep_for(limit);
    return {"", "", 28};  // operation timed out
  }
  std::this_thread::sleep_for(delay);
  return {text_of(lookup, "stdout")};
}

}  // namespace sim
