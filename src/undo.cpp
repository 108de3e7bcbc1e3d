#include "undo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "core/clock.h"
#include "core/paths.h"
#include "core/sha256.h"
#include "core/text.h"
#include "tools/ifconfig.h"
#include "tools/scutil.h"
#include "diagnostics.h"
#include "fixes.h"
#include "logger.h"
#include "resolver_files.h"
#include "root_record.h"
#include "snapshot.h"

namespace medic {
namespace {

constexpr std::string_view kAsBefore = "как до ремонта";

constexpr std::string_view kNotBroughtBack =
    "Удалённые маршруты VPN, уничтоженные туннельные интерфейсы и перезагруженные правила брандмауэра "
    "не возвращаются: они принадлежали VPN, и он создаст их снова, когда вы его включите.";

std::optional<LaunchdJob> job_from_json(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  LaunchdJob job;
  for (auto [key, member] : {std::pair{"domain", &job.domain}, {"label", &job.label}, {"plist", &job.plist}}) {
    auto it = value.find(key);
    if (it == value.end() || !it->is_string()) return std::nullopt;
    *member = it->get<std::string>();
  }
  if (auto digest = value.find("digest"); digest != value.end()) {
    if (!digest->is_string()) return std::nullopt;
    job.digest = digest->get<std::string>();
  }
  // The domain enters shell text unquoted: "system" or "gui/" and digits only.
  bool domain_ok = job.domain == "system" || (starts_with(job.domain, "gui/") && job.domain.size() > 4);
  for (size_t i = 4; domain_ok && job.domain != "system" && i < job.domain.size(); ++i) {
    domain_ok = job.domain[i] >= '0' && job.domain[i] <= '9';
  }
  if (!domain_ok || (!job.label.empty() && !launchd_label_ok(job.label)) || job.plist.empty() ||
      job.plist.find('\0') != std::string::npos) {
    return std::nullopt;
  }
  return job;
}

std::string job_id(const LaunchdJob& job) {
  return "job:" + (job.label.empty() ? std::string(last_path_piece(job.plist)) : job.label);
}

std::string job_name(const LaunchdJob& job) { return job.label.empty() ? job.plist : job.label; }

std::string turn_on_label(const LaunchdJob& job) { return "Включение службы " + job_name(job); }

// A turned-on job's detail in words; a failure keeps the tool's.
std::string turned_on_text(bool ok, const std::optional<Code>& code, const std::string& detail) {
  if (!ok) return detail;
  return code == Code::already_on ? "уже был включён" : "включён снова";
}

constexpr std::string_view kNotInRecord =
    "refused as administrator: this program's own record does not list it as turned off by the last stop";

constexpr std::string_view kWasOff =
    "оставлен выключенным: он был выключен и до ремонта";

constexpr std::string_view kStateUnknown =
    "оставлен выключенным: не удалось узнать, был ли он включён до остановки";

// The daemon's record entry for this undo: the same label, list and digest.
const RootDaemon* recorded(const RootRecord& record, const LaunchdJob& job) {
  for (const RootDaemon& d : record.daemons) {
    if (d.label == job.label && d.plist == job.plist && d.digest == job.digest) return &d;
  }
  return nullptr;
}

// Root turns a daemon back to how it was: loaded and enabled, enabled
// only, or left off. It never enables one that was disabled before.
RootUndoItem root_item(const Context& ctx, const RootRecord* record, const LaunchdJob& job) {
  RootUndoItem item{job};
  const RootDaemon* before = record ? recorded(*record, job) : nullptr;
  if (!before || job.digest.empty()) {
    item.refused = std::string(kNotInRecord);
    return item;
  }
  item.loaded_before = before->loaded_before;
  item.enabled_before = before->enabled_before;
  // How it was could not be read when it was turned off: it stays off.
  if (!before->loaded_before || !before->enabled_before) {
    item.left_alone = std::string(kStateUnknown);
    item.code = Code::state_unknown;
    return item;
  }
  Result<std::string> checked = checked_daemon_plist(ctx.platform, job.plist);
  if (!checked) {
    item.refused = checked.error();
    return item;
  }
  Result<StateFile> now = read_state_file(*checked);
  if (!now || sha256_hex(now->text) != before->digest) {
    item.refused = "refused as administrator: the property list has changed since it was turned off";
    return item;
  }
  if (plist_label(ctx, *checked).value_or("") != job.label) {
    item.refused = "refused as administrator: the property list no longer names " + job.label;
    return item;
  }
  if (!*before->enabled_before) {
    item.left_alone = std::string(kWasOff);
    item.code = Code::was_off_before;
  } else if (*before->loaded_before) {
    item.shell = root_file_guard(*checked, turn_on_shell("system", job.label, *checked));
  } else {
    item.shell = root_file_guard(*checked, "{ " + tool_path("launchctl") + " enable system/" +
                                               shell_single_quote(job.label) + " || false; }");
  }
  return item;
}

AdminJob daemon_job(const RootUndoItem& item) {
  AdminJob out{job_id(item.job), turn_on_label(item.job), item.shell};
  out.target = job_name(item.job);
  out.refused = item.refused;
  out.left_alone = item.left_alone;
  out.own_statuses = true;
  if (item.left_alone) out.reason_code = item.code;
  return out;
}

// Root's record for this undo file: written in the repair's own batch,
// under the same id.
std::optional<RootRecord> matching_root_record(const Platform& platform, const UndoRecord& record) {
  if (record.id.empty()) return std::nullopt;
  Result<RootRecord> loaded = load_root_record(platform);
  if (!loaded || loaded->undo_id != record.id) return std::nullopt;
  return std::move(*loaded);
}

ResolverUndoItem resolver_item(const Platform& platform, const RootResolverFile& file) {
  ResolverUndoItem item{file};
  const std::string shown = "/etc/resolver/" + file.name;
  const std::optional<std::string> folder = resolver_folder(platform);
  if (!resolver_name_ok(file.name) || file.backup != resolver_backup_path(platform, file.name, file.digest)) {
    item.refused = "refused as administrator: the record names no backup of this program's";
    return item;
  }
  if (!folder) {
    item.refused = "refused as administrator: there is no folder /etc/resolver";
    return item;
  }
  const std::string place = join_path(*folder, file.name);
  struct stat info{};
  if (::lstat(place.c_str(), &info) == 0) {
    bool same = false;
    if (S_ISREG(info.st_mode)) {
      Result<StateFile> there = read_state_file(place);
      same = there && sha256_hex(there->text) == file.digest;
    }
    if (same) {
      item.left_alone = "already back";
    } else {
      item.refused = "refused as administrator: " + shown + " exists again";
    }
    return item;
  }
  Result<StateFile> backup = read_state_file(file.backup);
  if (!backup || sha256_hex(backup->text) != file.digest) {
    item.refused = "refused as administrator: the backup of " + shown + " is gone or has changed";
    return item;
  }
  // Checked again as root: the folder still itself, nothing at the place,
  // the backup still those bytes.
  item.shell = "d=" + shell_single_quote(*folder) + "; f=\"$d\"/" + shell_single_quote(file.name) +
               "; k=" + shell_single_quote(file.backup) +
               "; if [ -d \"$d\" ] && [ ! -h \"$d\" ] && [ \"$(cd \"$d\" && pwd -P)\" = \"$d\" ] && [ ! -e \"$f\" ] && "
               "[ ! -h \"$f\" ] && [ -f \"$k\" ] && [ ! -h \"$k\" ] && [ \"$(" + tool_path("shasum") +
               " -a 256 < \"$k\")\" = " + shell_single_quote(file.digest + "  -") + " ]; then " + tool_path("mv") +
               " \"$k\" \"$f\"; else echo " +
               shell_single_quote("refused as administrator: " + shown + " or its backup changed") + " >&2; false; fi";
  return item;
}

AdminJob resolver_job(const ResolverUndoItem& item) {
  AdminJob out{"resolver_back:" + item.file.name, "Возврат правила DNS /etc/resolver/" + item.file.name, item.shell};
  out.target = item.file.name;
  out.refused = item.refused;
  out.left_alone = item.left_alone;
  return out;
}

void log_undo(const Context& ctx, const UndoRecord& record, const std::vector<RestoreStep>& steps) {
  append(ctx, "network", "undo_last_repair",
         {{"before", record.before}, {"saved_at", record.saved_at}, {"steps", logged_steps(steps)},
          {"cancelled", any_prompt_cancelled(steps)}});
}

}  // namespace

Json LaunchdJob::to_json() const {
  Json out = {{"domain", domain}, {"label", label}, {"plist", plist}};
  if (!digest.empty()) out["digest"] = digest;
  return out;
}

Json RootUndoItem::to_json() const {
  Json out = Json::object();
  out["kind"] = "daemon";
  out["label"] = job.label;
  out["plist"] = job.plist;
  out["loaded_before"] = loaded_before.value_or(false);
  out["enabled_before"] = enabled_before.value_or(false);
  return out;
}

Json ResolverUndoItem::to_json() const { return {{"kind", "resolver_file"}, {"name", file.name}}; }

Json UndoRecord::to_json() const {
  Json out = Json::object();
  out["saved_at"] = saved_at;
  out["before"] = before;
  out["settings"] = settings_json(settings);
  out["launchd_jobs"] = json_array(launchd_jobs);
  out["id"] = id;
  out["tunnel_dns"] = string_array(tunnel_dns);
  return out;
}

std::optional<std::string> undo_path(const Platform& platform) {
  std::optional<std::string> point = snapshot_path(platform);
  if (!point) return std::nullopt;
  return join_path(point->substr(0, point->rfind('/')), "undo.json");
}

std::vector<std::string> tunnel_dns_servers(const std::vector<std::string>& servers, std::string_view scutil_dns,
                                            std::string_view ifconfig) {
  std::vector<std::string> bound, candidates = servers;
  for (const DnsResolver& resolver : read_scutil_dns(scutil_dns)) {
    candidates.insert(candidates.end(), resolver.nameservers.begin(), resolver.nameservers.end());
    if (starts_with(resolver.interface, "utun")) bound.insert(bound.end(), resolver.nameservers.begin(), resolver.nameservers.end());
  }
  std::vector<InterfaceInet> tunnels;
  for (InterfaceInet& inet : read_ifconfig_inet(ifconfig)) {
    if (starts_with(inet.interface, "utun")) tunnels.push_back(inet);
  }
  auto on_tunnel = [&](const std::string& server) {
    if (std::find(bound.begin(), bound.end(), server) != bound.end()) return true;
    std::optional<uint32_t> address = read_ipv4(server);
    if (!address) return false;
    for (const InterfaceInet& t : tunnels) {
      if (*address == t.address || (t.peer != 0 && *address == t.peer)) return true;
      // A point-to-point mask of all ones is the address alone.
      if (t.netmask != 0 && t.netmask != 0xffffffffu && (*address & t.netmask) == (t.address & t.netmask)) return true;
    }
    return false;
  };
  std::vector<std::string> out;
  for (const std::string& server : candidates) {
    if (on_tunnel(server) && std::find(out.begin(), out.end(), server) == out.end()) out.push_back(server);
  }
  return out;
}

UndoRecord undo_record_now(const Context& ctx, std::string_view before, const std::vector<std::string>& services) {
  UndoRecord record{rfc3339_utc(ctx.clock.now()), std::string(before), read_service_settings(ctx, services), {},
                    batch_token()};
  // Which DNS servers a tunnel carries now: after the repair the tunnel may
  // be gone, and undo should still say what it brings back.
  std::vector<RunRequest> reads = {read_only(ctx.platform, "scutil", {"--dns"}),
                                   read_only(ctx.platform, "ifconfig", {})};
  std::vector<RunResult> answers = ctx.runner.run_many(reads, ctx.platform.jobs);
  // The services' own servers, and (read in the same pass) the resolvers'.
  std::vector<std::string> servers;
  for (const ServiceSettings& sets : record.settings) servers.insert(servers.end(), sets.dns_servers.begin(), sets.dns_servers.end());
  record.tunnel_dns = tunnel_dns_servers(servers, decode_utf8(answers[0].out), decode_utf8(answers[1].out));
  return record;
}

namespace {

bool on_this_mac(std::string_view server) {
  std::string host = ascii_lower(server);
  return host == "127.0.0.1" || host == "::1" || host == "localhost" || host == "[::1]";
}

}  // namespace

std::optional<Json> left_behind(const ServiceSettings& settings, const std::vector<std::string>& tunnel_dns) {
  Json dns = Json::array(), proxies = Json::array();
  for (const std::string& server : settings.dns_servers) {
    if (std::find(tunnel_dns.begin(), tunnel_dns.end(), server) != tunnel_dns.end()) dns.push_back(server);
  }
  const std::pair<const char*, const ProxySetting*> kinds[] = {
      {"web", &settings.web_proxy}, {"secure_web", &settings.secure_web_proxy}, {"socks", &settings.socks_proxy}};
  for (const auto& [kind, proxy] : kinds) {
    if (proxy->enabled && on_this_mac(proxy->server)) proxies.push_back(kind);
  }
  if (dns.empty() && proxies.empty()) return std::nullopt;
  Json out = Json::object();
  out["service"] = settings.service;
  out["dns_servers"] = std::move(dns);
  out["proxies"] = std::move(proxies);
  return out;
}

Result<void> save_undo(const Context& ctx, const UndoRecord& record) {
  std::optional<std::string> path = undo_path(ctx.platform);
  if (!path) return Failure{"Не удалось определить домашнюю папку"};
  Result<void> folder = make_dirs(path->substr(0, path->rfind('/')));
  if (!folder) return folder;
  return replace_file_atomically(*path, to_text(record.to_json(), Pretty::yes));
}

std::optional<UndoRecord> parse_undo(std::string_view text) {
  if (!is_valid_utf8(text)) return std::nullopt;
  Result<Json> parsed = parse_json(text);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const Json& object = *parsed;
  auto saved_at = object.find("saved_at"), before = object.find("before"), jobs = object.find("launchd_jobs");
  auto settings = object.find("settings");
  if (saved_at == object.end() || !saved_at->is_string() || before == object.end() || !before->is_string() ||
      settings == object.end() || jobs == object.end() || !jobs->is_array()) {
    return std::nullopt;
  }
  UndoRecord record{saved_at->get<std::string>(), before->get<std::string>(), {}, {}, ""};
  if (auto id = object.find("id"); id != object.end()) {
    if (!id->is_string()) return std::nullopt;
    record.id = id->get<std::string>();
  }
  if (auto tunnel = object.find("tunnel_dns"); tunnel != object.end()) {
    if (!tunnel->is_array()) return std::nullopt;
    for (const Json& server : *tunnel) {
      if (!server.is_string()) return std::nullopt;
      record.tunnel_dns.push_back(server.get<std::string>());
    }
  }
  std::optional<std::vector<ServiceSettings>> services = settings_from_json(*settings);
  if (!services || (record.before != "restore" && record.before != "stop_all")) return std::nullopt;
  record.settings = std::move(*services);
  for (const Json& item : *jobs) {
    std::optional<LaunchdJob> job = job_from_json(item);
    if (!job) return std::nullopt;
    record.launchd_jobs.push_back(std::move(*job));
  }
  // A restore turns no launchd job off: such a record is not this program's.
  if (record.before == "restore" && !record.launchd_jobs.empty()) return std::nullopt;
  return record;
}

Result<std::optional<UndoRecord>> load_undo(const Context& ctx) {
  std::optional<std::string> path = undo_path(ctx.platform);
  if (!path) return std::optional<UndoRecord>{};
  bool missing = false;
  Result<StateFile> file = read_state_file(*path, &missing);
  if (missing) return std::optional<UndoRecord>{};
  if (!file) return Failure{"undo.json: " + file.error()};
  std::optional<UndoRecord> record = parse_undo(file->text);
  if (!record) return Failure{"undo.json: not a valid undo record"};
  return record;
}

std::vector<RootUndoItem> root_undo_items(const Context& ctx, const UndoRecord& record) {
  std::vector<RootUndoItem> items;
  std::optional<RootRecord> root;
  bool any = false;
  for (const LaunchdJob& job : record.launchd_jobs) any = any || job.domain == "system";
  if (any) root = matching_root_record(ctx.platform, record);
  for (const LaunchdJob& job : record.launchd_jobs) {
    if (job.domain == "system") items.push_back(root_item(ctx, root ? &*root : nullptr, job));
  }
  return items;
}

std::vector<ResolverUndoItem> resolver_undo_items(const Context& ctx, const UndoRecord& record) {
  std::vector<ResolverUndoItem> items;
  if (std::optional<RootRecord> root = matching_root_record(ctx.platform, record)) {
    for (const RootResolverFile& file : root->resolver_files) items.push_back(resolver_item(ctx.platform, file));
  }
  return items;
}

UndoPlan make_undo_plan(const Context& ctx, const UndoRecord& record) {
  UndoPlan plan;
  // Settings go back only to the services that still exist.
  std::vector<UserStep> dns, proxies;
  const std::vector<std::string> services = network_services(ctx);
  for (const ServiceSettings& saved : record.settings) {
    if (std::find(services.begin(), services.end(), saved.service) == services.end()) continue;
    const std::string suffix = std::string(kAsBefore) + " (" + saved.service + ")";
    dns.push_back({"dns_restore", "Возврат DNS " + suffix, saved.service, "sh", {"-c", dns_restore_shell(saved)}});
    proxies.push_back(
        {"proxy_restore", "Возврат прокси " + suffix, saved.service, "sh", {"-c", proxy_restore_shell(saved)}});
  }
  plan.settings = std::move(dns);
  plan.settings.insert(plan.settings.end(), proxies.begin(), proxies.end());
  for (const LaunchdJob& job : record.launchd_jobs) {
    if (job.domain == "system") continue;
    std::optional<std::string> label = job.label.empty() ? std::nullopt : std::optional(job.label);
    plan.agents.push_back({job, turn_on_shell(job.domain, label, job.plist)});
  }
  plan.daemons = root_undo_items(ctx, record);
  plan.resolver_files = resolver_undo_items(ctx, record);

  // A standard account may not change network settings itself: they go
  // into the one batch, as the restore's do.
  plan.standard_account = !plan.settings.empty() && standard_account(ctx);
  if (plan.standard_account) {
    for (const UserStep& step : plan.settings) plan.jobs.push_back(as_admin_job(step));
    plan.parts.settings = true;
    plan.settings.clear();
  }
  bool uses_record = false, refused = false;
  for (const RootUndoItem& item : plan.daemons) {
    plan.jobs.push_back(daemon_job(item));
    uses_record = uses_record || (!item.refused && !item.left_alone);
    plan.parts.services = plan.parts.services || (!item.refused && !item.left_alone);
    refused = refused || item.refused;
  }
  for (const ResolverUndoItem& item : plan.resolver_files) {
    plan.jobs.push_back(resolver_job(item));
    uses_record = uses_record || (!item.refused && !item.left_alone);
    plan.parts.dns_rules = plan.parts.dns_rules || (!item.refused && !item.left_alone);
    refused = refused || item.refused;
  }
  // Root's record is used once: the batch that acts on it deletes it, but
  // only when all it names went back, so that the rest can be tried again.
  if (uses_record && !refused) {
    AdminJob clear = clear_root_record_job(ctx.platform);
    clear.after_all_ok = true;
    plan.jobs.push_back(std::move(clear));
  }
  return plan;
}

Json UndoPlan::canonical(const UndoRecord& record) const {
  Json out = Json::array();
  out.push_back(record.to_json());
  for (const UserStep& step : settings) out.push_back(medic::canonical(step));
  for (const Agent& agent : agents) out.push_back({"user", job_id(agent.job), "sh", "-c", agent.shell});
  for (const AdminJob& job : jobs) out.push_back(medic::canonical(job));
  return out;
}

Json undo_answer(const Context& ctx, const UndoRecord& record) {
  const UndoPlan plan = make_undo_plan(ctx, record);
  Json out = record.to_json();
  Json items = Json::array(), left_off = Json::array();
  for (const RootUndoItem& item : plan.daemons) {
    if (!item.refused && !item.left_alone) items.push_back(item.to_json());
    if (item.left_alone && item.code == Code::state_unknown) {
      left_off.push_back({{"kind", "daemon"}, {"label", item.job.label}, {"plist", item.job.plist},
                          {"code", code_text(Code::state_unknown)}});
    }
  }
  for (const ResolverUndoItem& item : plan.resolver_files) {
    if (!item.refused && !item.left_alone) items.push_back(item.to_json());
  }
  out["root_items"] = std::move(items);
  Json leftovers = Json::array();
  for (const ServiceSettings& sets : record.settings) {
    if (std::optional<Json> found = left_behind(sets, record.tunnel_dns)) leftovers.push_back(std::move(*found));
  }
  out["left_behind"] = std::move(leftovers);
  out["left_off"] = std::move(left_off);
  out["token"] = plan_token(plan.canonical(record));
  return out;
}

std::optional<RestoreStep> undo_save_step(const Result<void>& saved) {
  if (saved) return std::nullopt;
  return RestoreStep{"undo_save", "Сохранение настроек для отмены", false, saved.error(), std::nullopt, std::nullopt};
}

Result<std::vector<RestoreStep>> undo_last_repair(const Context& ctx, const std::optional<std::string>& token) {
  Result<std::optional<UndoRecord>> loaded = load_undo(ctx);
  if (!loaded) return Failure{loaded.error()};
  if (!*loaded) return Failure{std::string(kNothingToUndo)};
  const UndoRecord& record = **loaded;
  UndoPlan plan = make_undo_plan(ctx, record);
  // The user confirmed what the card showed: nothing else runs.
  if (token && *token != plan_token(plan.canonical(record))) {
    std::vector<RestoreStep> steps = {plan_changed_step()};
    log_undo(ctx, record, steps);
    return steps;
  }

  std::vector<RestoreStep> steps = run_user_steps(ctx, plan.settings);
  for (const UndoPlan::Agent& agent : plan.agents) {
    // The user's own agents, as the user: only a property list that is a file.
    const LaunchdJob& job = agent.job;
    FixResult r = is_regular_file(job.plist) ? run_own_shell(ctx, agent.shell)
                                             : FixResult{false, "no such file: " + job.plist};
    steps.push_back({job_id(job), turn_on_label(job), r.ok, turned_on_text(r.ok, r.code, r.detail), r.code, job_name(job)});
  }
  for (RestoreStep& s : run_admin_batch(ctx, std::move(plan.jobs), AdminPurpose::undo, plan.parts)) {
    if (starts_with(s.id, "job:") && (!s.detail_code || s.detail_code == Code::already_on)) {
      s.detail = turned_on_text(s.ok, s.detail_code, s.detail);
    }
    steps.push_back(std::move(s));
  }
  steps.push_back({"not_brought_back", "Что отмена не возвращает", true, std::string(kNotBroughtBack),
                   Code::not_brought_back, std::nullopt});
  log_undo(ctx, record, steps);

  bool all_ok = true;
  for (const RestoreStep& s : steps) all_ok = all_ok && s.ok && s.detail_code != Code::record_kept;
  if (all_ok) {
    if (std::optional<std::string> path = undo_path(ctx.platform)) ::unlink(path->c_str());
  }
  return steps;
}

}  // namespace medic
