// The Mac health check: the busiest processes, what starts with the Mac
// (login items, launchd property lists) and the start-up volume's disk use.
// Read-only; runs the tools as the user.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/context.h"
#include "tools/ps.h"
#include "tools/osascript.h"

namespace medic {

struct HealthReport {
  std::vector<ProcessInfo> top_cpu;  // at most 10, highest CPU share first
  std::vector<ProcessInfo> top_mem;  // at most 10, highest memory share first
  std::vector<std::string> login_items;
  std::vector<std::string> launch_agents_user;    // bare file names, listing order
  std::vector<std::string> launch_agents_system;
  std::vector<std::string> launch_daemons_system;
  std::string disk_free;  // `df -h /` whole, unparsed; "" when it cannot run
  // How full the start-up disk is, from disk_free (see disk_used_percent).
  std::optional<int> disk_used_percent;
  // The `/` row's Size and Avail, in bytes; none when df could not say.
  std::optional<double> disk_size_bytes, disk_available_bytes;
  // The tools whose output was cut at the read-only limit: what was read
  // from them may be incomplete.
  std::vector<std::string> incomplete;

  Json to_json() const;
};

// The ten rows with the highest CPU share (memory share when `by_memory`),
// read as decimal numbers (0 when not a number); equal shares keep the
// listing order.
std::vector<ProcessInfo> top_processes(std::vector<ProcessInfo> rows, bool by_memory);

// (Size − Avail) / Size of the `/` row of `df -h /`, in whole percent
// rounded down; none when there is no such row or its sizes cannot be read.
// Not the Capacity column: since macOS 10.15 `/` is the read-only system
// volume, whose Capacity counts only its own use ("228Gi 11Gi 3.6Gi 76%"
// on a disk with 3.6 GiB free).
std::optional<int> disk_used_percent(std::string_view df_h);

// Runs the whole check, appends its "health"/"check" record and returns the
// report. Never fails: whatever cannot be read stays empty.
HealthReport check_mac_health(const Context& ctx);

}  // namespace medic
