#include "snapshot.h"

#include <algorithm>

#include "core/clock.h"
#include "core/paths.h"
#include "core/text.h"
#include "logger.h"

namespace medic {
namespace {

// Items of `now` that `saved` lacks, in present order, duplicates kept.
Json added(const std::vector<std::string>& now, const std::vector<std::string>& saved) {
  Json out = Json::array();
  for (const std::string& item : now) {
    if (std::find(saved.begin(), saved.end(), item) == saved.end()) out.push_back(item);
  }
  return out;
}

}  // namespace

Json NetworkSnapshot::to_json() const {
  Json out = Json::object();
  out["taken_at"] = taken_at;
  out["state"] = state.to_json();
  if (settings) out["settings"] = settings_json(*settings);
  return out;
}

std::optional<std::string> snapshot_path(const Platform& platform) {
  if (!platform.home) return std::nullopt;
  return join_path(*platform.home, "Library/Application Support/NetworkMedic/snapshot.json");
}

Result<NetworkSnapshot> save_snapshot(const Context& ctx) {
  auto path = snapshot_path(ctx.platform);
  if (!path) return Failure{"Не удалось определить домашнюю папку"};
  Result<void> folder = make_dirs(path->substr(0, path->rfind('/')));
  if (!folder) return Failure{folder.error()};
  NetworkSnapshot snapshot{rfc3339_utc(ctx.clock.now()), diagnose_network(ctx),
                           read_service_settings(ctx, network_services(ctx))};
  Result<void> written =
      replace_file_atomically(*path, to_text(snapshot.to_json(), Pretty::yes));
  if (!written) return Failure{written.error()};
  append(ctx, "network", "snapshot_saved",
         {{"taken_at", snapshot.taken_at}, {"services_with_settings", snapshot.settings->size()}});
  return snapshot;
}

std::optional<NetworkSnapshot> parse_snapshot(std::string_view text) {
  if (!is_valid_utf8(text)) return std::nullopt;
  Result<Json> parsed = parse_json(text);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  auto taken_at = parsed->find("taken_at");
  auto state = parsed->find("state");
  if (taken_at == parsed->end() || !taken_at->is_string() || state == parsed->end()) {
    return std::nullopt;
  }
  std::optional<NetworkState> network = NetworkState::from_json(*state);
  if (!network) return std::nullopt;
  NetworkSnapshot out{taken_at->get<std::string>(), std::move(*network), std::nullopt};
  if (auto settings = parsed->find("settings"); settings != parsed->end()) out.settings = settings_from_json(*settings);
  return out;
}

std::optional<NetworkSnapshot> load_snapshot(const Context& ctx) {
  auto path = snapshot_path(ctx.platform);
  if (!path) return std::nullopt;
  Result<StateFile> file = read_state_file(*path);
  if (!file) return std::nullopt;
  return parse_snapshot(file->text);
}

Json compare_with_snapshot(const NetworkState& now, const NetworkState& saved) {
  Json out = Json::object();
  out["has_snapshot"] = true;
  out["new_utun"] = added(now.utun_interfaces, saved.utun_interfaces);
  out["new_suspicious_routes"] = added(now.suspicious_routes, saved.suspicious_routes);
  bool dns_changed = now.dns_servers != saved.dns_servers;
  out["dns_changed"] = dns_changed;
  out["matches_snapshot"] =
      out["new_utun"].empty() && out["new_suspicious_routes"].empty() && !dns_changed;
  return out;
}

bool shows_vpn(const NetworkState& state) {
  return !state.suspicious_routes.empty() || !state.connected_services.empty() || !state.vpn_processes.empty();
}

Json diff_snapshot(const Context& ctx) {
  std::optional<NetworkSnapshot> saved = load_snapshot(ctx);
  if (!saved) {
    Json out = Json::object();
    out["has_snapshot"] = false;
    out["new_utun"] = Json::array();
    out["new_suspicious_routes"] = Json::array();
    out["dns_changed"] = false;
    out["matches_snapshot"] = false;
    return out;
  }
  return compare_with_snapshot(diagnose_network(ctx), saved->state);
}

}  // namespace medic
