#include "vpn.h"

#include <set>
#include <tuple>

#include "core/folders.h"
#include "core/process.h"
#include "core/text.h"
#include "tools/ps.h"
#include "tools/systemextensionsctl.h"

namespace medic {
namespace {

// A word in the form of a UUID: 36 bytes holding exactly four dashes.
bool looks_like_service_id(std::string_view word) {
  size_t dashes = 0;
  for (char c : word) dashes += c == '-';
  return word.size() == 36 && dashes == 4;
}

}  // namespace

bool matches_vpn(std::string_view name) {
  static constexpr std::string_view kKeywords[] = {
      "vpn",        "wireguard", "wg-quick",   "xray",       "sslocal",
      "shadowsocks", "tun2socks", "mullvad",   "surfshark",  "cyberghost",
      "tunnelblick", "windscribe", "tailscale"};
  std::string folded = lower(name);
  if (contains(folded, "korvel-vpn-medic") || contains(folded, "korvel vpn medic")) return false;
  for (std::string_view keyword : kKeywords) {
    if (contains(folded, keyword)) return true;
  }
  return false;
}

Json VpnTrace::to_json() const {
  Json out = Json::object();
  out["category"] = category;
  out["label"] = label;
  out["detail"] = detail;
  out["pid"] = or_null(pid);
  out["path"] = or_null(path);
  if (connection) out["connection"] = connection->to_json();
  return out;
}

Json VpnScan::to_json() const {
  Json out = Json::object();
  out["traces"] = json_array(traces);
  out["any_active"] = any_active;
  out["incomplete"] = string_array(incomplete);
  return out;
}

std::vector<VpnTrace> parse_process_traces(std::string_view ps_pid_comm) {
  std::vector<VpnTrace> out;
  for (std::string_view raw : split_lines(ps_pid_comm)) {
    std::optional<ProcessRow> p = read_pid_comm_line(raw);
    if (!p || !matches_vpn(p->program)) continue;
    out.push_back({"process", p->program, p->path, p->pid, std::nullopt});
  }
  return out;
}

std::vector<VpnTrace> parse_extension_traces(std::string_view listing) {
  std::vector<VpnTrace> out;
  for (const ExtensionRow& row : read_systemextensionsctl_list(listing)) {
    if (!matches_vpn(row.bundle_id + " " + row.name)) continue;
    out.push_back({"extension", row.name, row.bundle_id + " (" + row.version + ")", std::nullopt, std::nullopt});
  }
  return out;
}

std::vector<VpnTrace> parse_service_traces(std::string_view scutil_nc_list) {
  std::vector<VpnTrace> out;
  for (std::string_view raw : split_lines(scutil_nc_list)) {
    std::optional<NcService> row = read_nc_line(raw);
    if (!row || !matches_vpn(raw)) continue;
    std::optional<std::string> id;
    if (looks_like_service_id(row->id)) id = row->id;
    out.push_back({"service", std::string(trim(raw)), "scutil --nc", std::nullopt, std::move(id), std::move(*row)});
  }
  return out;
}

std::vector<VpnTrace> folder_traces(const std::string& folder, std::string_view category,
                                    std::string_view suffix) {
  std::vector<VpnTrace> out;
  Result<std::vector<std::string>> names = list_folder(folder);
  if (!names) return out;
  std::string folder_text = decode_utf8(folder);
  for (const std::string& raw : *names) {
    std::string name = decode_utf8(raw);
    if (!ends_with(name, suffix) || !matches_vpn(name)) continue;
    std::string path = folder_text + "/" + name;
    out.push_back({std::string(category), name, path, std::nullopt, path});
  }
  return out;
}

void remove_duplicate_traces(std::vector<VpnTrace>& traces) {
  using Key = std::tuple<std::string, std::string, std::string, std::optional<std::string>>;
  std::set<Key> seen;
  std::vector<VpnTrace> kept;
  for (VpnTrace& trace : traces) {
    // Two tunnels of one program share name and command: only the pid
    // tells them apart, and each must reach the stop-all.
    std::optional<std::string> pid =
        trace.category == "process" ? trace.pid : std::optional<std::string>();
    if (seen.insert({trace.category, trace.label, trace.detail, std::move(pid)}).second) {
      kept.push_back(std::move(trace));
    }
  }
  traces = std::move(kept);
}

bool any_vpn_active(const std::vector<VpnTrace>& traces) {
  for (const VpnTrace& trace : traces) {
    if (trace.category == "process" && ascii_lower(trace.label) != "korvel-vpn-helper") return true;
  }
  return false;
}

VpnScan scan_vpn(const Context& ctx) {
  const std::vector<RunRequest> requests = {
      read_only(ctx.platform, "ps", {"-Ao", "pid=,comm="}),
      read_only(ctx.platform, "systemextensionsctl", {"list"}),
      read_only(ctx.platform, "scutil", {"--nc", "list"}),
  };
  std::vector<RunResult> r = ctx.runner.run_many(requests, ctx.platform.jobs);
  std::string user_agents = ctx.platform.home_path("Library/LaunchAgents");

  VpnScan scan;
  scan.incomplete = cut_outputs(requests, r);
  auto add = [&scan](std::vector<VpnTrace> found) {
    for (VpnTrace& trace : found) scan.traces.push_back(std::move(trace));
  };
  add(parse_process_traces(stdout_text(r[0])));
  add(parse_extension_traces(stdout_text(r[1])));
  add(folder_traces(ctx.platform.system_path("/Library/LaunchDaemons"), "daemon", ".plist"));
  add(folder_traces(ctx.platform.system_path("/Library/LaunchAgents"), "agent", ".plist"));
  add(folder_traces(user_agents, "agent", ".plist"));
  add(parse_service_traces(stdout_text(r[2])));
  add(folder_traces(ctx.platform.system_path("/Applications"), "app", ".app"));
  add(folder_traces(ctx.platform.system_path("/Applications/Setapp"), "app", ".app"));
  remove_duplicate_traces(scan.traces);
  scan.any_active = any_vpn_active(scan.traces);
  return scan;
}

}  // namespace medic
