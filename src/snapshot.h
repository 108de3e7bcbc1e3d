// Restore points: one saved network state, taken on a clean network, and
// the comparison of the present state with it.
#pragma once

#include <optional>
#include <string>

#include "core/json.h"
#include "core/context.h"
#include "core/result.h"
#include "diagnostics.h"
#include "network_settings.h"

namespace medic {

struct NetworkSnapshot {
  std::string taken_at;  // RFC 3339, UTC, "+00:00"
  NetworkState state;
  // Each service's own settings (key "settings"); none in restore points
  // taken before they were kept, or when the key cannot be read.
  std::optional<std::vector<ServiceSettings>> settings;

  Json to_json() const;
};

// ~/Library/Application Support/NetworkMedic/snapshot.json, or none.
std::optional<std::string> snapshot_path(const Platform& platform);

// Runs the probe, reads every service's settings and stores both, replacing
// the file atomically (a failed save leaves the earlier restore point
// whole). Logs "snapshot_saved".
// Fails with the home-folder message or the OS error text.
Result<NetworkSnapshot> save_snapshot(const Context& ctx);

// The stored restore point; none when there is no file or it cannot be read.
std::optional<NetworkSnapshot> load_snapshot(const Context& ctx);

// Reads a restore point's text; none unless it is UTF-8 JSON with every
// key. "settings" is optional: one that cannot be read is left out.
std::optional<NetworkSnapshot> parse_snapshot(std::string_view text);

// {has_snapshot, new_utun, new_suspicious_routes, dns_changed, matches_snapshot};
// runs the probe only when a restore point exists.
Json diff_snapshot(const Context& ctx);

// The comparison of a present state with a restore point.
Json compare_with_snapshot(const NetworkState& now, const NetworkState& saved);

// Whether the state shows a VPN at work: its routes, a connected VPN service
// or a VPN process. A restore point taken so holds the VPN's settings.
bool shows_vpn(const NetworkState& state);

}  // namespace medic
