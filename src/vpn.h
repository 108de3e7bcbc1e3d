// VPN software on this Mac: the name test shared by every probe, and the
// trace scanner behind scan_vpn.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/context.h"
#include "tools/scutil.h"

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

  Json to_json() const;
  bool operator==(const VpnTrace&) const = default;
};

struct VpnScan {
  std::vector<VpnTrace> traces;  // category order, duplicates removed
  bool any_active = false;       // a VPN process other than the Korvel VPN helper runs
  // The tools whose output was cut at the read-only limit: what was read
  // from them may be incomplete.
  std::vector<std::string> incomplete;

  Json to_json() const;
};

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
