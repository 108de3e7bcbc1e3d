#include "stop_all.h"

#include "admin_batch.h"
#include "core/text.h"
#include "diagnostics.h"
#include "fixes.h"
#include "logger.h"
#include "restore.h"

namespace medic {

namespace {

// One line on the stop jobs of the batch: every job OK or FAIL with its
// detail, or the one authorisation message when the prompt was refused.
std::string batch_summary(const std::vector<RestoreStep>& stop_steps) {
  if (stop_steps.empty()) return "no admin actions needed";
  bool all_refused = true;
  for (const RestoreStep& s : stop_steps) {
    all_refused = all_refused && starts_with(s.detail, "admin authorization failed/cancelled");
  }
  if (all_refused) return stop_steps.front().detail;
  std::vector<std::string> parts;
  for (const RestoreStep& s : stop_steps) {
    parts.push_back(s.ok ? s.label + ": OK" : s.label + ": FAIL (" + s.detail + ")");
  }
  return join(parts, "; ");
}

}  // namespace

UserStopPhase stop_as_user(const Context& ctx, const StopAllRequest& request) {
  UserStopPhase user;
  const auto limit = ctx.platform.repair_timeout;
  for (const std::string& id : request.service_ids) {
    if (run_capture(ctx, "scutil", {"--nc", "stop", id}, limit).ok) {
      ++user.services_by_user;
    } else {
      user.services_left.push_back(id);
    }
  }
  for (const std::string& path : request.daemon_paths) {
    if (names_a_daemon(path)) continue;
    ++user.agents_total;
    std::optional<std::string> label = plist_label(ctx, path);
    std::string text = bootout_or_disable_shell(user_domain(), path, label);
    if (run_capture(ctx, "sh", {"-c", text}, limit).ok) {
      ++user.agents_unloaded;
      user.agents_off.push_back({user_domain_of_this_user(), label.value_or(""), path});
    } else {
      user.agents_failed.emplace_back(last_path_piece(path));
    }
  }
  // A pid that has ended may have been reused: root only for a process that
  // is someone else's, and only while it runs the command read here.
  for (const std::string& entry : request.pids) {
    std::optional<std::string> pid = sanitize_pid(entry, ctx.platform.own_pid);
    if (!pid) continue;
    ++user.processes_asked;
    FixResult as_user = run_capture(ctx, "kill", {"-9", *pid}, limit);
    // A process that ended on its own (a bootout above ends its job's) is stopped too.
    if (as_user.ok || contains(as_user.detail, "No such process")) {
      ++user.killed_by_user;
    } else if (contains(as_user.detail, kNotPermitted)) {
      if (std::optional<std::string> command = process_command(ctx, *pid)) {
        user.processes_left.push_back({*pid, *command});
      }
    }
  }
  return user;
}

std::vector<AdminJob> stop_jobs(const Context& ctx, const StopAllRequest& request,
                                const UserStopPhase& user, std::vector<LaunchdJob>* daemons) {
  std::vector<AdminJob> jobs;
  for (const std::string& path : request.daemon_paths) {
    if (!names_a_daemon(path)) continue;
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    AdminJob job{"daemon:" + name, "Отключение демона " + name, ""};
    job.target = name;
    Result<std::string> checked = checked_daemon_plist(ctx.platform, path);
    std::optional<std::string> label;
    if (checked) {
      label = plist_label(ctx, *checked);
      job.shell = bootout_or_disable_shell("system", *checked, label);
    } else {
      job.refused = checked.error();
    }
    if (daemons) daemons->push_back({"system", label.value_or(""), checked ? *checked : path});
    jobs.push_back(std::move(job));
  }
  for (const UserStopPhase::Process& p : user.processes_left) {
    // A daemon's bootout earlier in the batch may already have ended it.
    AdminJob job{"pid:" + p.pid, "Завершение процесса " + p.pid, guarded_kill_shell(p.pid, p.command, IfEnded::done)};
    job.target = p.pid;
    jobs.push_back(std::move(job));
  }
  for (const std::string& id : user.services_left) {
    AdminJob job{"service:" + id, "Разрыв VPN-подключения " + id,
                 tool_path("scutil") + " --nc stop " + shell_single_quote(id)};
    job.target = id;
    jobs.push_back(std::move(job));
  }
  return jobs;
}

Json StopSummary::to_json() const {
  Json stop = Json::object();
  stop["ok"] = ok;
  stop["detail"] = detail;
  stop["disabled_only"] = string_array(disabled_only);
  stop["services_disconnected"] = services_disconnected;
  stop["services_total"] = services_total;
  stop["cancelled"] = cancelled;
  stop["processes_stopped"] = processes_stopped;
  stop["processes_total"] = processes_total;
  stop["agents_stopped"] = agents_stopped;
  stop["agents_total"] = agents_total;
  stop["daemons_stopped"] = daemons_stopped;
  stop["daemons_total"] = daemons_total;
  stop["failed"] = string_array(failed);
  stop["failed_ids"] = string_array(failed_ids);
  return stop;
}

StopSummary summarize_stop(const StopAllRequest& request, const UserStopPhase& user,
                           const std::vector<RestoreStep>& stop_steps) {
  StopSummary summary;
  int services_in_batch = 0;
  int pids_in_batch = 0;
  for (const RestoreStep& s : stop_steps) {
    if (starts_with(s.id, "daemon:")) ++summary.daemons_total;
    if (!s.ok) {
      summary.failed.push_back(s.label);
      summary.failed_ids.push_back(s.id);
      continue;
    }
    ++summary.admin_ok;
    if (starts_with(s.id, "service:")) ++services_in_batch;
    if (starts_with(s.id, "pid:")) ++pids_in_batch;
    if (starts_with(s.id, "daemon:")) ++summary.daemons_stopped;
    if (starts_with(s.id, "daemon:") && contains(s.detail, "DISABLE_ONLY_OK")) {
      summary.disabled_only.push_back(s.id.substr(7));
    }
  }
  summary.admin_total = static_cast<int>(stop_steps.size());
  summary.services_disconnected = user.services_by_user + services_in_batch;
  summary.services_total = static_cast<int>(request.service_ids.size());
  summary.processes_stopped = user.killed_by_user + pids_in_batch;
  summary.processes_total = user.processes_asked;
  summary.agents_stopped = user.agents_unloaded;
  summary.agents_total = user.agents_total;
  for (const std::string& name : user.agents_failed) {
    summary.failed.push_back("Отключение агента " + name);
    summary.failed_ids.push_back("agent:" + name);
  }
  std::string warning;
  if (!summary.disabled_only.empty()) {
    warning = "; ⚠️ " + join(summary.disabled_only, ", ") + ": " + std::string(kDisabledOnly);
  }
  summary.detail = "подключений (scutil) разорвано: " + std::to_string(summary.services_disconnected) +
                   "/" + std::to_string(summary.services_total) + "; agents без sudo: " +
                   std::to_string(user.agents_unloaded) + "/" + std::to_string(user.agents_total) +
                   "; процессов убито без sudo: " + std::to_string(user.killed_by_user) + "/" +
                   std::to_string(request.pids.size()) + "; admin-пакет (" +
                   std::to_string(summary.admin_ok) + "/" + std::to_string(summary.admin_total) +
                   " успешно, один запрос пароля на всю кнопку): " + batch_summary(stop_steps) +
                   warning;
  summary.ok = user.agents_unloaded == user.agents_total && summary.admin_ok == summary.admin_total &&
               summary.services_disconnected == summary.services_total;
  return summary;
}

void log_stop(const Context& ctx, const StopAllRequest& request, const UserStopPhase& user,
              const StopSummary& summary) {
  Json log = Json::object();
  log["daemon_paths"] = string_array(request.daemon_paths);
  log["pids"] = string_array(request.pids);
  log["service_ids"] = string_array(request.service_ids);
  log["services_disconnected"] = summary.services_disconnected;
  log["services_total"] = summary.services_total;
  log["agents_disabled"] = user.agents_unloaded;
  log["agents_total"] = user.agents_total;
  log["killed_no_admin"] = user.killed_by_user;
  log["admin_ok_count"] = summary.admin_ok;
  log["admin_total"] = summary.admin_total;
  log["disabled_only_daemons"] = string_array(summary.disabled_only);
  log["ok"] = summary.ok;
  log["cancelled"] = summary.cancelled;
  append(ctx, "fix", "stop_all_vpn", log);
}

Json stop_all_vpn_and_restore(const Context& ctx, const StopAllRequest& request) {
  const std::vector<std::string> services = network_services(ctx);
  UndoRecord undo = undo_record_now(ctx, "stop_all", services);
  std::optional<RestoreStep> undo_failed = undo_save_step(save_undo(ctx, undo));
  const UserStopPhase user = stop_as_user(ctx, request);
  RestorePlan plan = make_restore_plan(ctx, request.daemon_process_name, false, services);
  std::vector<RestoreStep> restore;
  if (undo_failed) restore.push_back(std::move(*undo_failed));
  for (RestoreStep& s : run_user_steps(ctx, plan.before)) restore.push_back(std::move(s));

  // One batch, one password prompt: the stop jobs, then the restore's.
  std::vector<LaunchdJob> daemons;
  std::vector<AdminJob> jobs = stop_jobs(ctx, request, user, &daemons);
  const size_t stop_count = jobs.size();
  for (AdminJob& job : plan.jobs) jobs.push_back(std::move(job));
  std::vector<RestoreStep> results = run_admin_batch(ctx, std::move(jobs), AdminPurpose::stop_all);
  apply_utun_friendly_message(results);
  const auto restore_part = results.begin() + static_cast<std::ptrdiff_t>(stop_count);
  StopSummary summary = summarize_stop(request, user, std::vector<RestoreStep>(results.begin(), restore_part));
  summary.cancelled = any_prompt_cancelled(results);
  log_stop(ctx, request, user, summary);

  // What was turned off, for undo: the agents, then the daemons whose job succeeded.
  std::vector<LaunchdJob> turned_off = user.agents_off;
  for (size_t i = 0; i < daemons.size(); ++i) {
    if (results[i].ok) turned_off.push_back(daemons[i]);
  }
  if (!undo_failed && !turned_off.empty()) {
    undo.launchd_jobs = std::move(turned_off);
    if (std::optional<RestoreStep> failed = undo_save_step(save_undo(ctx, undo))) restore.push_back(std::move(*failed));
  }

  restore.insert(restore.end(), restore_part, results.end());
  for (RestoreStep& s : run_user_steps(ctx, plan.after)) restore.push_back(std::move(s));
  log_restore(ctx, restore);

  Json out = Json::object();
  out["stop"] = summary.to_json();
  out["restore"] = json_array(restore);
  return out;
}

}  // namespace medic
