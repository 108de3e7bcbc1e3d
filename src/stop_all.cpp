#include "stop_all.h"

#include <algorithm>

#include "admin_batch.h"
#include "core/text.h"
#include "diagnostics.h"
#include "fixes.h"
#include "logger.h"
#include "restore.h"
#include "tools/scutil.h"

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

StopAllPlan make_stop_all_plan(const Context& ctx, const StopAllRequest& request,
                               const std::vector<std::string>& services) {
  StopAllPlan plan;
  if (std::any_of(request.service_ids.begin(), request.service_ids.end(), service_id_ok)) {
    RunResult list = ctx.runner.run(read_only(ctx.platform, "scutil", {"--nc", "list"}));
    std::optional<std::vector<NcService>> listed;
    if (list.succeeded()) listed = parse_nc_list(decode_utf8(list.out));
    for (const std::string& id : request.service_ids) {
      std::optional<bool> there;
      if (listed) there = nc_lists(*listed, id);
      plan.services.push_back({id, there, !service_id_ok(id)});
    }
  } else {
    for (const std::string& id : request.service_ids) plan.services.push_back({id, std::nullopt, true});
  }
  for (const std::string& path : request.daemon_paths) {
    if (names_a_daemon(path)) continue;
    std::optional<std::string> label = plist_label(ctx, path);
    plan.agents.push_back(
        {path, std::string(last_path_piece(path)), bootout_or_disable_shell(user_domain(), path, label), label});
  }
  for (size_t i = 0; i < request.pids.size(); ++i) {
    std::optional<std::string> pid = sanitize_pid(request.pids[i], ctx.platform.own_pid);
    if (!pid) continue;
    std::optional<std::string> shown;
    if (i < request.pid_programs.size() && !request.pid_programs[i].empty()) shown = request.pid_programs[i];
    plan.processes.push_back({*pid, shown, process_command(ctx, *pid)});
  }
  for (const std::string& path : request.daemon_paths) {
    if (!names_a_daemon(path)) continue;
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    AdminJob job{"daemon:" + name, "Отключение демона " + name, ""};
    job.target = name;
    Result<std::string> checked = checked_daemon_plist(ctx.platform, path);
    std::optional<std::string> label;
    std::string digest;
    if (checked) {
      label = plist_label(ctx, *checked);
      job.shell = root_file_guard(*checked, bootout_or_disable_shell("system", *checked, label));
      job.own_statuses = true;
      // Undo may turn it back on only from root's own record of it.
      if (label && launchd_label_ok(*label)) {
        if (std::optional<RootDaemon> before = daemon_before(ctx, *label, *checked)) {
          digest = before->digest;
          plan.record.daemons.push_back(std::move(*before));
        }
      }
    } else {
      job.refused = checked.error();
    }
    plan.daemons.push_back({"system", label.value_or(""), checked ? *checked : path, digest});
    plan.daemon_jobs.push_back(std::move(job));
  }
  plan.restore = make_restore_plan(ctx, request.daemon_process_name, false, services);
  plan.record.resolver_files = plan.restore.resolver_moves;
  return plan;
}

Json StopAllPlan::canonical() const {
  Json out = Json::array();
  for (const Service& s : services) {
    out.push_back({"service", s.id, s.refused ? "refused" : s.listed ? (*s.listed ? "listed" : "gone") : "unknown"});
  }
  for (const Agent& a : agents) out.push_back({"user", "agent:" + a.name, "sh", "-c", a.shell});
  for (const Process& p : processes) out.push_back({"pid", p.pid, p.shown.value_or(""), p.command.value_or("")});
  for (const AdminJob& job : daemon_jobs) out.push_back(medic::canonical(job));
  RootRecord unnamed = record;
  unnamed.undo_id.clear();
  out.push_back({"undo_record", unnamed.to_json()});
  for (Json& entry : restore.canonical()) out.push_back(std::move(entry));
  return out;
}

namespace {

// A planned process the run will not signal, and why.
std::optional<std::pair<std::string, Code>> process_left_alone(const StopAllPlan::Process& p) {
  if (!p.shown) return std::nullopt;
  if (!p.command) return std::pair{"process " + p.pid + " has ended", Code::already_ended};
  if (!program_matches(*p.shown, *p.command)) {
    return std::pair{"process " + p.pid + " " + std::string(kAnotherProgram), Code::not_signalled};
  }
  return std::nullopt;
}

}  // namespace

Json plan_answer(const StopAllPlan& plan) {
  Json steps = Json::array();
  for (const StopAllPlan::Service& s : plan.services) {
    Json entry = {{"id", "service:" + s.id}, {"label", "Разрыв VPN-подключения " + s.id}, {"as_root", false},
                  {"target", s.id}};
    entry["listed"] = s.listed ? Json(*s.listed) : Json(nullptr);
    if (s.refused) {
      entry["left_alone"] = "invalid service id";
      entry["left_alone_code"] = code_text(Code::refused);
    }
    // Root stops it when the user's own stop fails while macOS lists it.
    entry["as_root_if_needed"] = !s.refused && s.listed == true;
    steps.push_back(std::move(entry));
  }
  for (const StopAllPlan::Agent& a : plan.agents) {
    steps.push_back({{"id", "agent:" + a.name}, {"label", "Отключение агента " + a.name}, {"as_root", false},
                     {"target", a.path}});
  }
  for (const StopAllPlan::Process& p : plan.processes) {
    Json entry = {{"id", "pid:" + p.pid}, {"label", "Завершение процесса " + p.pid}, {"as_root", false},
                  {"target", p.pid}};
    entry["program"] = p.command ? Json(*p.command) : Json(nullptr);
    const auto why = process_left_alone(p);
    if (why) {
      entry["left_alone"] = why->first;
      entry["left_alone_code"] = code_text(why->second);
    }
    // Root ends it when it is another user's, which the user's kill finds.
    entry["as_root_if_needed"] = !why && p.command.has_value();
    steps.push_back(std::move(entry));
  }
  for (const AdminJob& job : plan.daemon_jobs) {
    Json entry = {{"id", job.id}, {"label", job.label}, {"as_root", !job.refused}, {"target", job.target.value_or("")}};
    if (job.refused) {
      entry["left_alone"] = *job.refused;
      entry["left_alone_code"] = code_text(Code::refused);
    }
    steps.push_back(std::move(entry));
  }
  steps.push_back({{"id", "undo_record"}, {"label", std::string(kUndoRecordLabel)}, {"as_root", true}});
  for (Json& entry : plan_json(plan.restore, false)) steps.push_back(std::move(entry));
  Json out = Json::object();
  out["steps"] = std::move(steps);
  out["token"] = plan.token();
  out["standard_account"] = plan.restore.standard_account;
  out["unread"] = string_array(plan.restore.unread);
  return out;
}

UserStopPhase stop_as_user(const Context& ctx, const StopAllPlan& plan) {
  UserStopPhase user;
  const auto limit = ctx.platform.repair_timeout;
  for (const StopAllPlan::Service& s : plan.services) {
    if (s.refused) {
      user.services_failed.push_back(s.id);
    } else if (run_capture(ctx, "scutil", {"--nc", "stop", s.id}, limit).ok) {
      ++user.services_by_user;
    } else if (!s.listed) {
      user.services_failed.push_back(s.id);
    } else if (*s.listed) {
      user.services_left.push_back(s.id);
    } else {
      // Not there to stop: nothing is connected through it.
      ++user.services_by_user;
    }
  }
  for (const StopAllPlan::Agent& a : plan.agents) {
    ++user.agents_total;
    if (run_own_shell(ctx, a.shell).ok) {
      ++user.agents_unloaded;
      user.agents_off.push_back({user_domain_of_this_user(), a.label.value_or(""), a.path, ""});
    } else {
      user.agents_failed.push_back(a.name);
    }
  }
  // A pid that has ended may have been reused: with the program the window
  // showed, only that program is signalled; root only for another user's
  // process, and only while it runs the command read here.
  for (const StopAllPlan::Process& p : plan.processes) {
    ++user.processes_asked;
    UserKill kill = kill_as_user(ctx, p.pid, p.shown);
    switch (kill.outcome) {
      case UserKill::Outcome::killed:
      case UserKill::Outcome::ended:  // a bootout above ends its job's processes
        ++user.killed_by_user;
        break;
      case UserKill::Outcome::not_permitted:
        if (kill.command) {
          user.processes_left.push_back({p.pid, *kill.command});
        } else {
          ++user.killed_by_user;  // ended meanwhile
        }
        break;
      case UserKill::Outcome::changed:
      case UserKill::Outcome::failed:
        user.processes_failed.push_back(p.pid);
        break;
    }
  }
  return user;
}

std::vector<AdminJob> stop_jobs(const StopAllPlan& plan, const UserStopPhase& user) {
  std::vector<AdminJob> jobs = plan.daemon_jobs;
  for (const UserStopPhase::Process& p : user.processes_left) {
    // A daemon's bootout earlier in the batch may already have ended it.
    AdminJob job{"pid:" + p.pid, "Завершение процесса " + p.pid, guarded_kill_shell(p.pid, p.command, IfEnded::done)};
    job.target = p.pid;
    job.own_statuses = true;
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
  if (plan_changed) stop["plan_changed"] = true;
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
    if (starts_with(s.id, "daemon:") && s.detail_code == Code::disabled_only) {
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
  for (const std::string& pid : user.processes_failed) {
    summary.failed.push_back("Завершение процесса " + pid);
    summary.failed_ids.push_back("pid:" + pid);
  }
  for (const std::string& id : user.services_failed) {
    summary.failed.push_back("Разрыв VPN-подключения " + id);
    summary.failed_ids.push_back("service:" + id);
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
               summary.services_disconnected == summary.services_total && user.processes_failed.empty();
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
  StopAllPlan plan = make_stop_all_plan(ctx, request, services);
  Json out = Json::object();
  // The user confirmed another plan: nothing runs that they did not see.
  if (request.plan_token && *request.plan_token != plan.token()) {
    StopSummary summary;
    summary.plan_changed = true;
    summary.services_total = static_cast<int>(request.service_ids.size());
    summary.detail = plan_changed_step().detail;
    log_stop(ctx, request, UserStopPhase{}, summary);
    std::vector<RestoreStep> restore = {plan_changed_step()};
    log_restore(ctx, restore);
    out["stop"] = summary.to_json();
    out["restore"] = json_array(restore);
    return out;
  }
  UndoRecord undo = undo_record_now(ctx, "stop_all", services);
  std::optional<RestoreStep> undo_failed = undo_save_step(save_undo(ctx, undo));
  const UserStopPhase user = stop_as_user(ctx, plan);
  std::vector<RestoreStep> settings_steps = run_user_steps(ctx, plan.restore.before);

  // One batch, one password prompt: root's record of what undo may turn
  // back on (written every time, so that a record of an earlier repair
  // never outlives its undo file), the stop jobs, then the restore's.
  std::vector<AdminJob> jobs;
  plan.record.undo_id = undo.id;
  jobs.push_back(write_root_record_job(ctx.platform, plan.record));
  const size_t stop_begin = jobs.size();
  for (AdminJob& job : stop_jobs(plan, user)) jobs.push_back(std::move(job));
  const size_t stop_end = jobs.size();
  for (AdminJob& job : plan.restore.jobs) jobs.push_back(std::move(job));
  std::vector<RestoreStep> results = run_admin_batch(ctx, std::move(jobs), AdminPurpose::stop_all);
  apply_utun_friendly_message(results);
  apply_route_gone(results);
  const auto first = results.begin();
  StopSummary summary = summarize_stop(
      request, user,
      std::vector<RestoreStep>(first + static_cast<std::ptrdiff_t>(stop_begin), first + static_cast<std::ptrdiff_t>(stop_end)));
  summary.cancelled = any_prompt_cancelled(results);
  log_stop(ctx, request, user, summary);

  // What was turned off, for undo: the agents, then the daemons whose job
  // succeeded (the first of the stop jobs, in order), once root's record of
  // them is written.
  std::vector<LaunchdJob> turned_off = user.agents_off;
  const bool record_written = results.front().ok;
  for (size_t i = 0; i < plan.daemons.size(); ++i) {
    if (results[stop_begin + i].ok && (record_written || plan.daemons[i].digest.empty())) {
      turned_off.push_back(plan.daemons[i]);
    }
  }
  if (!undo_failed && !turned_off.empty()) {
    undo.launchd_jobs = std::move(turned_off);
    undo_failed = undo_save_step(save_undo(ctx, undo));
  }

  // The restore's steps in the plan's order: root's record first.
  std::vector<RestoreStep> restore;
  if (undo_failed) restore.push_back(std::move(*undo_failed));
  restore.push_back(results.front());
  for (RestoreStep& s : settings_steps) restore.push_back(std::move(s));
  restore.insert(restore.end(), first + static_cast<std::ptrdiff_t>(stop_end), results.end());
  for (RestoreStep& s : run_user_steps(ctx, plan.restore.after)) restore.push_back(std::move(s));
  log_restore(ctx, restore);

  out["stop"] = summary.to_json();
  out["restore"] = json_array(restore);
  return out;
}

}  // namespace medic
