// VPN software on this Mac: the name test shared by every probe, and the
// trace scanner behind scan_vpn.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/context.h"
#include "tools/ps.h"
#include "tools/scutil.h"
#include "tools/systemextensionsctl.h"
#include "vpn_clients.h"

namespace medic {

// True when the name looks like VPN software: its full lower-case form holds
// one of the VPN keywords. The program's own names never match.
bool matches_vpn(std::string_view name);

// One piece of VPN software found. JSON keys in declaration order;
// "connection" only on a service.
struct VpnTrace {
  std::string category;  // "process", "extension", "daemon", "agent", "service" or "app"
  std::string label;     // the short name shown to the user
  std::string detail;    // full command, bundle column, full path or "scutil --nc"
  std::optional<std::string> pid;   // decimal text; processes only
  std::optional<std::string> path;  // daemon, agent or app path; a service's UUID
  std::optional<NcService> connection;  // a service's row of `scutil --nc list`
  // The app of the catalogue it came from; none when nothing there names it.
  std::optional<std::string> app;
  // What ties it to an app; not in the JSON.
  TraceMarks marks;

  Json to_json() const;
  // As the window sees it: the marks are how, not what.
  bool operator==(const VpnTrace& other) const { return to_json() == other.to_json(); }
};

// One app of the catalogue the scan found. JSON keys "name", "category",
// "traces" (indexes into the scan's traces), "running", "own_cleanup"
// ([{"kind", "text", "path", "command", "present"}]: an app or uninstaller
// path only when it is on this Mac, "present" true then).
struct VpnApp {
  const VpnClient* client = nullptr;
  std::vector<size_t> traces;
  bool running = false;

  Json to_json(const Platform& platform) const;
};

// Two at once: "two_vpns" (two or more VPNs running, a connected service no
// app of the catalogue claims counted by its own name) or "filter_and_vpn"
// (a content filter or DNS proxy running beside a VPN). JSON keys "apps",
// "kind".
struct VpnConflict {
  std::vector<std::string> apps;
  std::string kind;
};

struct VpnScan {
  std::vector<VpnTrace> traces;  // category order, duplicates removed
  bool any_active = false;       // a VPN process other than the Korvel VPN helper runs
  // The tools whose output was cut at the read-only limit: what was read
  // from them may be incomplete.
  std::vector<std::string> incomplete;
  std::vector<VpnApp> apps;
  std::vector<VpnConflict> conflicts;

  Json to_json(const Platform& platform) const;
};

// What the scan read, for the catalogue to be matched against all of it,
// not only the traces its name test let through.
struct ScanRows {
  std::vector<ProcessRow> processes;
  std::vector<ExtensionRow> extensions;
  std::vector<NcService> services;
};

// Sets each trace's `app` from its marks (a generic program only when its
// client shows a mark of its own), and makes the scan's apps and conflicts.
void attribute_scan(const VpnCatalogue& catalogue, const ScanRows& rows, VpnScan& scan);

// The scanner's traces from its tools' text, through each tool's reader.
// Each never fails: lines that do not fit are skipped.
std::vector<VpnTrace> parse_process_traces(std::string_view ps_pid_comm);
std::vector<VpnTrace> parse_extension_traces(std::string_view systemextensionsctl_list);
std::vector<VpnTrace> parse_service_traces(std::string_view scutil_nc_list);

// The entries of `folder` whose names end with `suffix` and look like VPN
// software, as traces of `category` with the path "folder/name". Names that
// are not UTF-8 get U+FFFD. A folder that cannot be listed gives none.
std::vector<VpnTrace> folder_traces(const std::string& folder, std::string_view category,
                                    std::string_view suffix);

// Drops every trace whose category, label and detail equal an earlier
// one's; two process traces must also have the same pid, since one program
// may run as several tunnels. The first one stays; order is kept.
void remove_duplicate_traces(std::vector<VpnTrace>& traces);

// True when some process trace is not the Korvel VPN helper (ASCII case
// ignored). Installed software never counts.
bool any_vpn_active(const std::vector<VpnTrace>& traces);

// The whole scan: processes, system extensions, launchd daemons and agents
// (the system's and the user's), connection services and applications.
// Writes nothing to the action log. Never fails: a tool or folder that
// cannot be read adds no traces.
VpnScan scan_vpn(const Context& ctx);

}  // namespace medic
