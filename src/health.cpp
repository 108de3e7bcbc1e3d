#include "health.h"

#include <algorithm>
#include <cmath>

#include "core/folders.h"
#include "core/process.h"
#include "core/text.h"
#include "logger.h"

namespace medic {
namespace {

constexpr size_t kTopRows = 10;
constexpr const char* kLoginItemsScript =
    "tell application \"System Events\" to get the name of every login item";

// The whole text read as a decimal number; anything else counts as 0.
double share(const std::string& text) { return parse_decimal(text).value_or(0); }

}  // namespace

Json ProcessInfo::to_json() const {
  Json out = Json::object();
  out["pid"] = pid;
  out["cpu"] = cpu;
  out["mem"] = mem;
  out["command"] = command;
  return out;
}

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
  return out;
}

namespace {

// A size as `df -h` prints it ("228Gi", "3.6Gi", "0Bi", "500M", "1,8Ti"),
// in bytes; none for anything else.
std::optional<double> df_size(std::string_view text) {
  static constexpr std::string_view kUnits = "BKMGTPE";
  if (ends_with(text, "i")) text.remove_suffix(1);
  double scale = 1;
  if (!text.empty()) {
    const size_t unit = kUnits.find(text.back());
    if (unit != std::string_view::npos) {
      for (size_t i = 0; i < unit; ++i) scale *= 1024;
      text.remove_suffix(1);
    }
  }
  std::optional<double> number = parse_decimal(text);
  if (!number || *number < 0) return std::nullopt;
  return *number * scale;
}

}  // namespace

std::optional<int> disk_used_percent(std::string_view df_h) {
  for (const std::string& line : split_lines(df_h)) {
    std::vector<std::string> cells = words(line);
    if (cells.size() < 5 || cells.back() != "/") continue;
    // The first cell ending in "%" is Capacity; Size, Used, Avail come
    // before it. The file-system name may hold spaces ("map auto_home").
    for (size_t i = 3; i < cells.size(); ++i) {
      if (!ends_with(cells[i], "%")) continue;
      std::optional<double> size = df_size(cells[i - 3]), avail = df_size(cells[i - 1]);
      if (!size || !avail || *size <= 0 || *avail > *size) return std::nullopt;
      // A hair above the quotient, so that an exact 76 does not floor to 75.
      return static_cast<int>(std::floor((*size - *avail) / *size * 100 + 1e-9));
    }
    return std::nullopt;
  }
  return std::nullopt;
}

std::vector<ProcessInfo> parse_ps_aux(std::string_view ps_aux) {
  std::vector<ProcessInfo> rows;
  std::vector<std::string> lines = split_lines(ps_aux);
  for (size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> columns = words(lines[i]);
    if (columns.size() < 11) continue;
    std::string command(columns[10]);
    for (size_t c = 11; c < columns.size(); ++c) command += " " + std::string(columns[c]);
    rows.push_back({std::string(columns[1]), std::string(columns[2]), std::string(columns[3]),
                    std::move(command)});
  }
  return rows;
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

std::vector<std::string> parse_login_items(std::string_view osascript_out) {
  std::vector<std::string> items;
  std::string_view rest = trim(osascript_out);
  while (!rest.empty()) {
    size_t comma = rest.find(", ");
    std::string_view item = rest.substr(0, comma);
    if (!item.empty()) items.emplace_back(item);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 2);
  }
  return items;
}

HealthReport check_mac_health(const Context& ctx) {
  // One process listing serves both tables: they then describe the same
  // moment, and the check starts one tool fewer.
  const std::vector<RunRequest> requests = {
      read_only(ctx.platform, "ps", {"aux"}),
      read_only(ctx.platform, "osascript", {"-e", kLoginItemsScript}),
      read_only(ctx.platform, "df", {"-h", "/"}),
  };
  std::vector<RunResult> r = ctx.runner.run_many(requests, ctx.platform.jobs);

  HealthReport report;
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
  report.disk_used_percent = disk_used_percent(report.disk_free);

  Json detail = Json::object();
  detail["top_cpu_count"] = report.top_cpu.size();
  detail["launch_agents_user"] = report.launch_agents_user.size();
  detail["launch_agents_system"] = report.launch_agents_system.size();
  detail["launch_daemons_system"] = report.launch_daemons_system.size();
  append(ctx, "health", "check", detail);
  return report;
}

}  // namespace medic
