#include "health.h"

#include <algorithm>
#include <cmath>

#include "core/folders.h"
#include "core/process.h"
#include "core/text.h"
#include "logger.h"
#include "tools/df.h"
#include "tools/ps.h"

namespace medic {
namespace {

constexpr size_t kTopRows = 10;
// The names one per line: a name may hold ", ", which a list printed as
// text would put between them too.
const std::vector<std::string> kLoginItemsScript = {
    "-e", "set AppleScript's text item delimiters to linefeed",
    "-e", "tell application \"System Events\" to set itemNames to the name of every login item",
    "-e", "itemNames as text"};

// The first query asks the user to let the program read System Events
// (macOS's Automation prompt): it waits as long as a repair step may, not
// the read-only limit, so the user has time to answer.
RunRequest login_items_request(const Platform& platform) {
  RunRequest request = read_only(platform, "osascript", kLoginItemsScript);
  request.time_limit = std::chrono::duration_cast<std::chrono::milliseconds>(platform.repair_timeout);
  return request;
}

// The whole text read as a decimal number; anything else counts as 0.
double share(const std::string& text) { return parse_decimal(text).value_or(0); }

}  // namespace

Json HealthReport::to_json() const {
  Json out = Json::object();
  out["top_cpu"] = json_array(top_cpu);
  out["top_mem"] = json_array(top_mem);
  out["login_items"] = string_array(login_items);
  out["launch_agents_user"] = string_array(launch_agents_user);
  out["launch_agents_system"] = string_array(launch_agents_system);
  out["launch_daemons_system"] = string_array(launch_daemons_system);
  out["disk_free"] = disk_free;
  out["disk_used_percent"] = or_null(disk_used_percent);
  out["disk_size_bytes"] = or_null(disk_size_bytes);
  out["disk_available_bytes"] = or_null(disk_available_bytes);
  out["incomplete"] = string_array(incomplete);
  return out;
}

namespace {

std::optional<int> used_percent(const DiskRow& root) {
  // A hair above the quotient, so that an exact 76 does not floor to 75.
  return static_cast<int>(std::floor((root.size_bytes - root.available_bytes) / root.size_bytes * 100 + 1e-9));
}

}  // namespace

std::optional<int> disk_used_percent(std::string_view df_h) {
  std::optional<DiskRow> root = read_df_root(df_h);
  return root ? used_percent(*root) : std::nullopt;
}

std::vector<ProcessInfo> top_processes(std::vector<ProcessInfo> rows, bool by_memory) {
  std::vector<std::pair<double, ProcessInfo>> keyed;
  for (ProcessInfo& row : rows) {
    double key = share(by_memory ? row.mem : row.cpu);
    keyed.emplace_back(key, std::move(row));
  }
  std::stable_sort(keyed.begin(), keyed.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<ProcessInfo> out;
  for (size_t i = 0; i < keyed.size() && i < kTopRows; ++i) out.push_back(std::move(keyed[i].second));
  return out;
}

HealthReport check_mac_health(const Context& ctx) {
  // One process listing serves both tables: they then describe the same
  // moment, and the check starts one tool fewer.
  const std::vector<RunRequest> requests = {
      read_only(ctx.platform, "ps", {"aux"}),
      login_items_request(ctx.platform),
      read_only(ctx.platform, "df", {"-h", "/"}),
  };
  std::vector<RunResult> r = ctx.runner.run_many(requests, ctx.platform.jobs);

  HealthReport report;
  report.incomplete = cut_outputs(requests, r);
  std::vector<ProcessInfo> rows = parse_ps_aux(stdout_text(r[0]));
  report.top_cpu = top_processes(rows, false);
  report.top_mem = top_processes(std::move(rows), true);
  report.login_items = parse_login_items(stdout_text(r[1]));
  // A home path that is not UTF-8 cannot be reported as text: no user list.
  std::string user_folder = ctx.platform.home_path("Library/LaunchAgents");
  if (is_valid_utf8(user_folder)) report.launch_agents_user = list_dir_plist_names(user_folder);
  report.launch_agents_system = list_dir_plist_names(ctx.platform.system_path("/Library/LaunchAgents"));
  report.launch_daemons_system = list_dir_plist_names(ctx.platform.system_path("/Library/LaunchDaemons"));
  report.disk_free = stdout_text(r[2]);
  // df's output is read once for the percentage and the sizes.
  if (std::optional<DiskRow> root = read_df_root(report.disk_free)) {
    report.disk_used_percent = used_percent(*root);
    report.disk_size_bytes = root->size_bytes;
    report.disk_available_bytes = root->available_bytes;
  }

  Json detail = Json::object();
  detail["top_cpu_count"] = report.top_cpu.size();
  detail["launch_agents_user"] = report.launch_agents_user.size();
  detail["launch_agents_system"] = report.launch_agents_system.size();
  detail["launch_daemons_system"] = report.launch_daemons_system.size();
  append(ctx, "health", "check", detail);
  return report;
}

}  // namespace medic
