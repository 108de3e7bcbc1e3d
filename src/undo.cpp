#include "undo.h"

#include <unistd.h>

#include <cerrno>

#include "core/clock.h"
#include "core/paths.h"
#include "core/text.h"
#include "diagnostics.h"
#include "fixes.h"
#include "logger.h"
#include "snapshot.h"

namespace medic {
namespace {

constexpr std::string_view kAsBefore = "как до ремонта";

constexpr std::string_view kNotBroughtBack =
    "Удалённые маршруты VPN, уничтоженные туннельные интерфейсы и перезагруженные правила брандмауэра "
    "не возвращаются: они принадлежали VPN, и он создаст их снова, когда вы его включите.";

// A launchd label as launchd writes them: reverse-DNS letters and digits.
bool label_ok(std::string_view label) {
  if (label.empty() || label.front() == '-') return false;
  for (char c : label) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!plain && c != '.' && c != '-' && c != '_') return false;
  }
  return true;
}

std::optional<LaunchdJob> job_from_json(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  LaunchdJob job;
  for (auto [key, member] : {std::pair{"domain", &job.domain}, {"label", &job.label}, {"plist", &job.plist}}) {
    auto it = value.find(key);
    if (it == value.end() || !it->is_string()) return std::nullopt;
    *member = it->get<std::string>();
  }
  // The domain enters shell text unquoted: "system" or "gui/" and digits only.
  bool domain_ok = job.domain == "system" || (starts_with(job.domain, "gui/") && job.domain.size() > 4);
  for (size_t i = 4; domain_ok && job.domain != "system" && i < job.domain.size(); ++i) {
    domain_ok = job.domain[i] >= '0' && job.domain[i] <= '9';
  }
  if (!domain_ok || (!job.label.empty() && !label_ok(job.label)) || job.plist.empty() ||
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
std::string turned_on_text(bool ok, const std::string& detail) {
  if (!ok) return detail;
  return contains(detail, "ALREADY_LOADED") ? "уже был включён" : "включён снова";
}

// A system daemon goes to root only when its property list passes the
// daemon check now and still names the label that was turned off.
AdminJob daemon_job(const Context& ctx, const LaunchdJob& job) {
  AdminJob out{job_id(job), turn_on_label(job), ""};
  out.target = job_name(job);
  Result<std::string> checked = checked_daemon_plist(ctx.platform, job.plist);
  if (!checked) {
    out.refused = checked.error();
    return out;
  }
  std::optional<std::string> label = plist_label(ctx, *checked);
  if (label.value_or("") != job.label) {
    out.refused = "refused as administrator: the property list no longer names " + job.label;
    return out;
  }
  out.shell = turn_on_shell("system", label, *checked);
  return out;
}

void log_undo(const Context& ctx, const UndoRecord& record, const std::vector<RestoreStep>& steps) {
  append(ctx, "network", "undo_last_repair",
         {{"before", record.before}, {"saved_at", record.saved_at}, {"steps", logged_steps(steps)},
          {"cancelled", any_prompt_cancelled(steps)}});
}

}  // namespace

Json LaunchdJob::to_json() const { return {{"domain", domain}, {"label", label}, {"plist", plist}}; }

Json UndoRecord::to_json() const {
  Json out = Json::object();
  out["saved_at"] = saved_at;
  out["before"] = before;
  out["settings"] = settings_json(settings);
  out["launchd_jobs"] = json_array(launchd_jobs);
  return out;
}

std::optional<std::string> undo_path(const Platform& platform) {
  std::optional<std::string> point = snapshot_path(platform);
  if (!point) return std::nullopt;
  return join_path(point->substr(0, point->rfind('/')), "undo.json");
}

UndoRecord undo_record_now(const Context& ctx, std::string_view before, const std::vector<std::string>& services) {
  return {rfc3339_utc(ctx.clock.now()), std::string(before), read_service_settings(ctx, services), {}};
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
  UndoRecord record{saved_at->get<std::string>(), before->get<std::string>(), {}, {}};
  std::optional<std::vector<ServiceSettings>> services = settings_from_json(*settings);
  if (!services || (record.before != "restore" && record.before != "stop_all")) return std::nullopt;
  record.settings = std::move(*services);
  for (const Json& item : *jobs) {
    std::optional<LaunchdJob> job = job_from_json(item);
    if (!job) return std::nullopt;
    record.launchd_jobs.push_back(std::move(*job));
  }
  return record;
}

Result<std::optional<UndoRecord>> load_undo(const Context& ctx) {
  std::optional<std::string> path = undo_path(ctx.platform);
  if (!path || ::access(path->c_str(), F_OK) != 0) return std::optional<UndoRecord>{};
  Result<std::string> text = read_file(*path);
  if (!text) return Failure{"undo.json: " + text.error()};
  std::optional<UndoRecord> record = parse_undo(*text);
  if (!record) return Failure{"undo.json: not a valid undo record"};
  return record;
}

std::optional<RestoreStep> undo_save_step(const Result<void>& saved) {
  if (saved) return std::nullopt;
  return RestoreStep{"undo_save", "Сохранение настроек для отмены", false, saved.error(), std::nullopt, std::nullopt};
}

Result<std::vector<RestoreStep>> undo_last_repair(const Context& ctx) {
  Result<std::optional<UndoRecord>> loaded = load_undo(ctx);
  if (!loaded) return Failure{loaded.error()};
  if (!*loaded) return Failure{std::string(kNothingToUndo)};
  const UndoRecord& record = **loaded;

  // Settings go back only to the services that still exist.
  std::vector<UserStep> settings_steps, proxy_steps;
  const std::vector<std::string> services = network_services(ctx);
  for (const ServiceSettings& saved : record.settings) {
    if (std::find(services.begin(), services.end(), saved.service) == services.end()) continue;
    const std::string suffix = std::string(kAsBefore) + " (" + saved.service + ")";
    settings_steps.push_back(
        {"dns_restore", "Возврат DNS " + suffix, saved.service, "sh", {"-c", dns_restore_shell(saved)}});
    proxy_steps.push_back(
        {"proxy_restore", "Возврат прокси " + suffix, saved.service, "sh", {"-c", proxy_restore_shell(saved)}});
  }
  std::vector<RestoreStep> steps = run_user_steps(ctx, settings_steps);
  for (RestoreStep& s : run_user_steps(ctx, proxy_steps)) steps.push_back(std::move(s));

  std::vector<AdminJob> daemons;
  for (const LaunchdJob& job : record.launchd_jobs) {
    if (job.domain == "system") {
      daemons.push_back(daemon_job(ctx, job));
      continue;
    }
    // The user's own agents, as the user: only a property list that is a file.
    std::optional<std::string> label = job.label.empty() ? std::nullopt : std::optional(job.label);
    FixResult r = is_regular_file(job.plist)
                      ? run_capture(ctx, "sh", {"-c", turn_on_shell(job.domain, label, job.plist)},
                                    ctx.platform.repair_timeout)
                      : FixResult{false, "no such file: " + job.plist};
    steps.push_back({job_id(job), turn_on_label(job), r.ok, turned_on_text(r.ok, r.detail), std::nullopt, job_name(job)});
  }
  for (RestoreStep& s : run_admin_batch(ctx, std::move(daemons), AdminPurpose::undo)) {
    s.detail = turned_on_text(s.ok, s.detail);
    steps.push_back(std::move(s));
  }
  steps.push_back({"not_brought_back", "Что отмена не возвращает", true, std::string(kNotBroughtBack),
                   std::string("not_brought_back"), std::nullopt});
  log_undo(ctx, record, steps);

  bool all_ok = true;
  for (const RestoreStep& s : steps) all_ok = all_ok && s.ok;
  if (all_ok) {
    if (std::optional<std::string> path = undo_path(ctx.platform)) ::unlink(path->c_str());
  }
  return steps;
}

}  // namespace medic
