#include "vpn.h"

#include <sys/stat.h>

#include <set>
#include <tuple>

#include <algorithm>

#include "core/folders.h"
#include "core/paths.h"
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

bool is_folder(const std::string& path) {
  struct stat info{};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string provider_of(const NcService& row) { return nc_provider(row.kind); }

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
  out["app"] = or_null(app);
  return out;
}

Json VpnApp::to_json(const Platform& platform) const {
  Json cleanup = Json::array();
  for (const OwnCleanup& o : client->own_cleanup) {
    Json entry = {{"kind", o.kind}, {"text", o.text}, {"path", o.path}, {"command", o.command}, {"present", false}};
    if (o.kind == "app" || o.kind == "uninstaller") {
      // Offered only when it is there: an app folder, an uninstaller file.
      const std::string at = platform.system_path(o.path);
      const bool present = o.kind == "app" ? is_folder(at) : is_regular_file(at);
      if (!present) continue;
      entry["present"] = true;
    }
    cleanup.push_back(std::move(entry));
  }
  Json indexes = Json::array();
  for (size_t i : traces) indexes.push_back(i);
  return {{"name", client->name},
          {"category", client->category},
          {"traces", std::move(indexes)},
          {"running", running},
          {"own_cleanup", std::move(cleanup)}};
}

Json VpnScan::to_json(const Platform& platform) const {
  Json out = Json::object();
  out["traces"] = json_array(traces);
  out["any_active"] = any_active;
  out["incomplete"] = string_array(incomplete);
  Json found = Json::array();
  for (const VpnApp& app : apps) found.push_back(app.to_json(platform));
  out["apps"] = std::move(found);
  Json both = Json::array();
  for (const VpnConflict& c : conflicts) both.push_back({{"apps", string_array(c.apps)}, {"kind", c.kind}});
  out["conflicts"] = std::move(both);
  return out;
}

std::vector<VpnTrace> parse_process_traces(std::string_view ps_pid_comm) {
  std::vector<VpnTrace> out;
  for (std::string_view raw : split_lines(ps_pid_comm)) {
    std::optional<ProcessRow> p = read_pid_comm_line(raw);
    if (!p || !matches_vpn(p->program)) continue;
    VpnTrace trace{"process", p->program, p->path, p->pid, std::nullopt};
    trace.marks.process = p->program;
    trace.marks.app_name = p->app.value_or("");
    out.push_back(std::move(trace));
  }
  return out;
}

std::vector<VpnTrace> parse_extension_traces(std::string_view listing) {
  std::vector<VpnTrace> out;
  for (const ExtensionRow& row : read_systemextensionsctl_list(listing)) {
    if (!matches_vpn(row.bundle_id + " " + row.name)) continue;
    VpnTrace trace{"extension", row.name, row.bundle_id + " (" + row.version + ")", std::nullopt, std::nullopt};
    trace.marks.bundle_id = row.bundle_id;
    out.push_back(std::move(trace));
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
    VpnTrace trace{"service", std::string(trim(raw)), "scutil --nc", std::nullopt, std::move(id), *row};
    trace.marks.bundle_id = provider_of(*row);
    out.push_back(std::move(trace));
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
    VpnTrace trace{std::string(category), name, path, std::nullopt, path};
    const std::string bare = name.substr(0, name.size() - suffix.size());
    (category == "app" ? trace.marks.app_name : trace.marks.launchd_label) = bare;
    out.push_back(std::move(trace));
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
  const std::string ps = stdout_text(r[0]), extensions = stdout_text(r[1]), services = stdout_text(r[2]);
  add(parse_process_traces(ps));
  add(parse_extension_traces(extensions));
  add(folder_traces(ctx.platform.system_path("/Library/LaunchDaemons"), "daemon", ".plist"));
  add(folder_traces(ctx.platform.system_path("/Library/LaunchAgents"), "agent", ".plist"));
  add(folder_traces(user_agents, "agent", ".plist"));
  add(parse_service_traces(services));
  add(folder_traces(ctx.platform.system_path("/Applications"), "app", ".app"));
  add(folder_traces(ctx.platform.system_path("/Applications/Setapp"), "app", ".app"));
  remove_duplicate_traces(scan.traces);
  scan.any_active = any_vpn_active(scan.traces);
  ScanRows rows;
  for (const std::string& line : split_lines(ps)) {
    if (std::optional<ProcessRow> row = read_pid_comm_line(line)) rows.processes.push_back(std::move(*row));
  }
  rows.extensions = read_systemextensionsctl_list(extensions);
  for (const std::string& line : split_lines(services)) {
    if (std::optional<NcService> row = read_nc_line(line)) rows.services.push_back(std::move(*row));
  }
  attribute_scan(vpn_catalogue(), rows, scan);
  return scan;
}

void attribute_scan(const VpnCatalogue& catalogue, const ScanRows& rows, VpnScan& scan) {
  std::vector<VpnApp>& apps = scan.apps;
  auto app_of = [&](const VpnClient* client) -> VpnApp& {
    for (VpnApp& app : apps) {
      if (app.client == client) return app;
    }
    apps.push_back({client, {}, false});
    return apps.back();
  };
  // Each trace by its own marks first; a generic program then joins a
  // client only when that client showed a mark of its own.
  for (size_t i = 0; i < scan.traces.size(); ++i) {
    VpnTrace& trace = scan.traces[i];
    if (const VpnClient* client = client_of(catalogue, trace.marks)) {
      trace.app = client->name;
      app_of(client).traces.push_back(i);
    }
  }
  auto shown = [&](const VpnClient* client) {
    return std::any_of(apps.begin(), apps.end(), [&](const VpnApp& a) { return a.client == client && !a.traces.empty(); });
  };
  for (size_t i = 0; i < scan.traces.size(); ++i) {
    VpnTrace& trace = scan.traces[i];
    if (trace.app || trace.marks.process.empty()) continue;
    for (const VpnClient* client : generic_clients_of(catalogue, trace.marks.process)) {
      if (!shown(client)) continue;
      trace.app = client->name;
      VpnApp& app = app_of(client);
      app.traces.insert(std::upper_bound(app.traces.begin(), app.traces.end(), i), i);
      break;
    }
  }

  // Who runs: a client that has a connection service runs while one of
  // them is connected (its app may run without a tunnel); one without, while
  // a program of its runs; a filter also while its extension is enabled.
  std::vector<std::string> unclaimed;
  std::vector<const VpnClient*> with_service, connected;
  for (const NcService& row : rows.services) {
    const VpnClient* client = client_of(catalogue, {provider_of(row), "", "", "", ""});
    const bool on = row.status == "Connected";
    if (!client) {
      if (on) unclaimed.push_back(row.name.empty() ? row.id : row.name);
      continue;
    }
    with_service.push_back(client);
    if (on) connected.push_back(client);
  }
  auto has = [](const std::vector<const VpnClient*>& list, const VpnClient* c) {
    return std::find(list.begin(), list.end(), c) != list.end();
  };
  std::vector<const VpnClient*> running;
  for (const VpnClient& c : catalogue.clients) {
    bool runs = has(connected, &c);
    if (!has(with_service, &c)) {
      for (const ProcessRow& p : rows.processes) {
        const bool generic = std::find(c.generic_processes.begin(), c.generic_processes.end(), p.program) !=
                             c.generic_processes.end();
        runs = runs || client_of(catalogue, {"", p.program, "", "", ""}) == &c || (generic && shown(&c));
      }
    }
    if (c.filters()) {
      for (const ExtensionRow& e : rows.extensions) {
        runs = runs || (e.enabled && client_of(catalogue, {e.bundle_id, "", "", "", ""}) == &c);
      }
    }
    if (runs) {
      running.push_back(&c);
      app_of(&c).running = true;
    }
  }
  std::vector<std::string> vpns, filters;
  for (const VpnClient* c : running) (c->filters() ? filters : vpns).push_back(c->name);
  vpns.insert(vpns.end(), unclaimed.begin(), unclaimed.end());
  if (vpns.size() >= 2) scan.conflicts.push_back({vpns, "two_vpns"});
  if (!filters.empty() && !vpns.empty()) {
    std::vector<std::string> both = filters;
    both.insert(both.end(), vpns.begin(), vpns.end());
    scan.conflicts.push_back({both, "filter_and_vpn"});
  }
}

}  // namespace medic
