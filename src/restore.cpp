#include "restore.h"

#include <algorithm>
#include <set>

#include "core/process.h"
#include "core/text.h"
#include "diagnostics.h"
#include "fixes.h"
#include "logger.h"
#include "network_settings.h"
#include "snapshot.h"
#include "tools/ifconfig.h"
#include "tools/ps.h"
#include "tools/route.h"
#include "undo.h"

namespace medic {
namespace {

constexpr std::string_view kSystemTunnel =
    "оставлен как есть: это собственный интерфейс macOS (iCloud, Continuity), а не след VPN";

constexpr std::string_view kInRestorePoint = "оставлен как есть: он был в точке восстановления";

constexpr std::string_view kFromRestorePoint = "из точки восстановления";

constexpr std::string_view kResolverGone = "already gone";

constexpr std::string_view kUtunHeld =
    "интерфейс всё ещё удерживается работающим VPN-процессом — macOS позволяет уничтожить utun "
    "только его владельцу (или когда VPN сам закроет соединение). Это ожидаемо для АКТИВНОГО "
    "VPN, не ошибка инструмента; актуально для по-настоящему осиротевших интерфейсов после "
    "краша демона.";

}  // namespace

bool is_utun_name(std::string_view name) {
  if (!starts_with(name, "utun") || name.size() == 4) return false;
  for (char c : name.substr(4)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

namespace {

// Ends every process whose program is called exactly `name` in the
// `ps -axo pid=,comm=` listing: a name is never a pattern, so "Server"
// cannot reach WindowServer. Each process is signalled only while it still
// runs the command read here.
AdminJob kill_daemon_job(const std::string& name, const std::string& listing, int own_pid) {
  AdminJob job{"kill_daemon", "Завершение процесса «" + name + "»", ""};
  job.target = name;
  std::vector<std::string> kills;
  for (const std::string& line : split_lines(listing)) {
    std::optional<ProcessRow> row = read_pid_comm_line(line);
    if (!row || row->program != name) continue;
    std::optional<std::string> pid = sanitize_pid(row->pid, own_pid);
    if (!pid) continue;
    // One that ends while the prompt waits is gone, as wanted.
    kills.push_back("{ " + guarded_kill_shell(*pid, row->path, IfEnded::done) + " ; } || [ \"$?\" = " +
                    std::to_string(kExitAlreadyEnded) + " ] || s=1");
  }
  if (kills.empty()) {
    job.refused = "no process named " + name;
    job.reason_code = Code::no_such_process;
  } else {
    job.shell = "s=0; " + join(kills, "; ") + "; [ \"$s\" = 0 ]";
  }
  return job;
}

// The moves of the resolver files left by a client that is not running:
// each a regular file read now, with a name root may act on.
std::vector<AdminJob> resolver_jobs(const Context& ctx, std::string_view ps_listing,
                                    std::vector<RootResolverFile>* moves) {
  std::vector<AdminJob> jobs;
  const std::optional<std::string> folder = resolver_folder(ctx.platform);
  if (!folder) return jobs;
  std::set<std::string> running;
  parse_vpn_processes(ps_listing, nullptr, &running);
  const std::string record = root_record_path(ctx.platform);
  for (const ResolverFile& file : read_resolver_files(ctx.platform, running)) {
    if (!file.leftover || file.symlink || file.unreadable || file.digest.empty() || !resolver_name_ok(file.name)) {
      continue;
    }
    RootResolverFile moved{file.name, resolver_backup_path(ctx.platform, file.name, file.digest), file.digest};
    AdminJob job{"resolver:" + file.name, "Перенос правила DNS /etc/resolver/" + file.name + " в резервную папку",
                 move_resolver_shell(*folder, moved, record)};
    job.target = file.name;
    jobs.push_back(std::move(job));
    if (moves) moves->push_back(std::move(moved));
  }
  return jobs;
}

}  // namespace

std::string move_resolver_shell(const std::string& folder, const RootResolverFile& moved, const std::string& record) {
  const std::string backups = moved.backup.substr(0, moved.backup.rfind('/'));
  const std::string refused = "refused as administrator: /etc/resolver/" + moved.name +
                              " is no longer the file that was checked";
  // The folder is checked again as root: it must still resolve to itself.
  return "d=" + shell_single_quote(folder) + "; f=\"$d\"/" + shell_single_quote(moved.name) +
         "; b=" + shell_single_quote(backups) + "; k=" + shell_single_quote(moved.backup) +
         "; if [ ! -e \"$f\" ] && [ ! -h \"$f\" ]; then echo " + shell_single_quote(kResolverGone) +
         "; elif [ -d \"$d\" ] && [ ! -h \"$d\" ] && [ \"$(cd \"$d\" && pwd -P)\" = \"$d\" ] && [ -f \"$f\" ] && "
         "[ ! -h \"$f\" ] && [ \"$(" + tool_path("shasum") + " -a 256 < \"$f\")\" = " +
         shell_single_quote(moved.digest + "  -") + " ] && " + tool_path("grep") + " -qF " +
         shell_single_quote(moved.digest) + " " + shell_single_quote(record) + "; then { [ ! -h \"$b\" ] || " +
         tool_path("rm") + " -f \"$b\"; } && " + tool_path("mkdir") + " -p \"$b\" && " + tool_path("chown") +
         " 0:0 \"$b\" && " + tool_path("chmod") + " 755 \"$b\" && " + tool_path("mv") + " -f \"$f\" \"$k\"; else echo " +
         shell_single_quote(refused) + " >&2; false; fi";
}

std::vector<AdminJob> build_restore_admin_jobs(const Context& ctx,
                                               const std::optional<std::string>& daemon_name,
                                               const std::vector<std::string>& keep,
                                               std::vector<std::string>* found,
                                               std::vector<RootResolverFile>* moves,
                                               std::vector<std::string>* unread) {
  const Platform& platform = ctx.platform;
  const bool kills = daemon_name && !trim(*daemon_name).empty();
  // The listings the plan is made from, at once.
  std::vector<RunRequest> listings = {
      read_only(platform, "ifconfig", {"-l"}),
      read_only(platform, "ifconfig", {}),
      read_only(platform, "netstat", {"-rn", "-f", "inet"}),
      read_only(platform, "netstat", {"-rn", "-f", "inet6"}),
      read_only(platform, "ps", {"-axo", "pid=,comm="}),
  };
  std::vector<RunResult> r = ctx.runner.run_many(listings, platform.jobs);
  if (unread) *unread = unread_outputs(listings, r);

  const std::string route = tool_path("route"), pfctl = tool_path("pfctl");
  // Before the cache is flushed and mDNSResponder restarted: they then
  // forget what the moved rules said.
  std::vector<AdminJob> jobs = resolver_jobs(ctx, stdout_text(r[4]), moves);
  jobs.insert(jobs.end(), {
      {"mdns_restart", "Перезапуск mDNSResponder", tool_path("killall") + " -HUP mDNSResponder"},
      {"route_a", "Удаление маршрута 0.0.0.0/1", route + " -n delete -net 0.0.0.0/1"},
      {"route_b", "Удаление маршрута 128.0.0.0/1", route + " -n delete -net 128.0.0.0/1"},
  });
  // Exactly the IPv6 half-default routes found, each into its own utun.
  std::vector<std::string> suspicious = parse_suspicious_routes(stdout_text(r[2]));
  if (found) {
    for (const std::string& line : suspicious) {
      found->push_back(starts_with(line, "128") ? "route_b" : "route_a");
    }
  }
  for (std::string& line : parse_suspicious_routes6(stdout_text(r[3]))) {
    std::optional<TunnelRoute6> route6 = suspicious_route6(line);
    if (!route6 || !is_utun_name(route6->interface)) continue;
    suspicious.push_back(std::move(line));
    if (found) found->push_back("route6:" + route6->destination + "%" + route6->interface);
    AdminJob job{"route6:" + route6->destination + "%" + route6->interface,
                 "Удаление маршрута IPv6 " + route6->destination + " (" + route6->interface + ")",
                 route + " -n delete -inet6 " + shell_single_quote(route6->destination) + " -interface " +
                     shell_single_quote(route6->interface)};
    job.target = route6->interface;
    jobs.push_back(std::move(job));
  }
  const std::vector<std::string> own = system_tunnels(stdout_text(r[1]), suspicious);
  for (const std::string& name : words(stdout_text(r[0]))) {
    if (!is_utun_name(name)) continue;
    AdminJob job{"utun_destroy:" + name, "Уничтожение интерфейса " + name,
                 tool_path("ifconfig") + " " + shell_single_quote(name) + " destroy"};
    job.target = name;
    if (std::find(own.begin(), own.end(), name) != own.end()) {
      job.left_alone = std::string(kSystemTunnel);
      job.reason_code = Code::system_tunnel;
    } else if (std::find(keep.begin(), keep.end(), name) != keep.end()) {
      job.left_alone = std::string(kInRestorePoint);
      job.reason_code = Code::in_restore_point;
    }
    jobs.push_back(std::move(job));
  }
  jobs.push_back({"pf_flush", "Сброс всех pf-правил", pfctl + " -F all"});
  jobs.push_back({"pf_reload", "Перезагрузка дефолтного /etc/pf.conf", pfctl + " -f /etc/pf.conf"});
  if (kills) jobs.push_back(kill_daemon_job(*daemon_name, stdout_text(r[4]), platform.own_pid));
  return jobs;
}

void apply_utun_friendly_message(std::vector<RestoreStep>& steps) {
  for (RestoreStep& s : steps) {
    if (starts_with(s.id, "utun_destroy:") && !s.ok && !s.detail_code && ifconfig_destroy_refused(s.detail)) {
      s.detail = std::string(kUtunHeld);
      s.detail_code = Code::utun_held;
    }
  }
}

void apply_route_gone(std::vector<RestoreStep>& steps) {
  for (RestoreStep& s : steps) {
    const bool route = s.id == "route_a" || s.id == "route_b" || starts_with(s.id, "route6:");
    if (route && !s.ok && !s.detail_code && route_not_in_table(s.detail)) {
      s.ok = true;
      s.detail_code = Code::already_gone;
    }
    if (starts_with(s.id, "resolver:") && s.ok && !s.detail_code && s.detail == kResolverGone) {
      s.detail_code = Code::already_gone;
    }
  }
}

namespace {

const ServiceSettings* saved_for(const std::vector<ServiceSettings>& saved, const std::string& service) {
  for (const ServiceSettings& s : saved) {
    if (s.service == service) return &s;
  }
  return nullptr;
}

std::string proxy_reset_shell(const std::string& service) {
  static constexpr std::pair<const char*, const char*> kResets[] = {
      {"-setwebproxystate", "off"},       {"-setsecurewebproxystate", "off"},
      {"-setsocksfirewallproxystate", "off"}, {"-setautoproxystate", "off"},
      {"-setproxyautodiscovery", "off"},  {"-setproxybypassdomains", "Empty"},
  };
  std::vector<std::string> commands;
  for (const auto& [option, value] : kResets) {
    commands.push_back(tool_path("networksetup") + " " + option + " " + shell_single_quote(service) + " " + value);
  }
  return join(commands, "; ");
}

}  // namespace

RestorePlan make_restore_plan(const Context& ctx, const std::optional<std::string>& daemon_name,
                              bool to_restore_point, const std::optional<std::vector<std::string>>& services) {
  RestorePlan plan;
  std::vector<ServiceSettings> saved;
  std::vector<std::string> keep;
  if (to_restore_point) {
    if (std::optional<NetworkSnapshot> point = load_snapshot(ctx); point && point->settings) {
      saved = *point->settings;
      keep = point->state.utun_interfaces;
      plan.restore_point_vpn = shows_vpn(point->state);
    }
  }
  for (const std::string& service : services ? *services : network_services(ctx)) {
    if (const ServiceSettings* own = saved_for(saved, service)) {
      plan.restoring.push_back(*own);
      const std::string suffix = std::string(kFromRestorePoint) + " (" + service + ")";
      plan.before.push_back({"dns_restore", "Возврат DNS " + suffix, service, "sh", {"-c", dns_restore_shell(*own)}});
      plan.after.push_back({"proxy_restore", "Возврат прокси " + suffix, service, "sh", {"-c", proxy_restore_shell(*own)}});
    } else {
      plan.before.push_back({"dns_reset", "Сброс DNS на автоматический (" + service + ")", service, "networksetup",
                             {"-setdnsservers", service, "Empty"}});
      plan.after.push_back({"proxy_reset", "Сброс всех прокси (" + service + ")", service, "sh",
                            {"-c", proxy_reset_shell(service)}});
    }
  }
  UserStep flush{"dns_flush", "Очистка кэша DNS", std::nullopt, "dscacheutil", {"-flushcache"}};
  plan.jobs = build_restore_admin_jobs(ctx, daemon_name, keep, &plan.routes_found, &plan.resolver_moves, &plan.unread);
  // Flushed once the batch has moved the rules, not before.
  if (plan.resolver_moves.empty()) {
    plan.before.push_back(std::move(flush));
  } else {
    plan.after.insert(plan.after.begin(), std::move(flush));
  }
  plan.standard_account = standard_account(ctx);
  if (plan.standard_account) {
    std::vector<AdminJob> jobs;
    for (const UserStep& s : plan.before) jobs.push_back(as_admin_job(s));
    for (AdminJob& job : plan.jobs) jobs.push_back(std::move(job));
    for (const UserStep& s : plan.after) jobs.push_back(as_admin_job(s));
    plan.jobs = std::move(jobs);
    plan.before.clear();
    plan.after.clear();
  }
  return plan;
}

Json RestorePlan::canonical() const {
  Json out = Json::array();
  for (const UserStep& s : before) out.push_back(medic::canonical(s));
  for (const AdminJob& job : jobs) out.push_back(medic::canonical(job));
  for (const UserStep& s : after) out.push_back(medic::canonical(s));
  return out;
}

Json plan_json(const RestorePlan& plan, bool record) {
  Json out = Json::array();
  if (plan.restore_point_vpn) {
    out.push_back({{"id", "restore_point_vpn"},
                   {"label", "Точка восстановления снята при включённом VPN: его настройки могут вернуться"},
                   {"as_root", false}});
  }
  // The values a return to the restore point sets, for the plan to show.
  auto sets = [&](Json& entry, const std::string& id, const std::optional<std::string>& target) {
    if ((id != "dns_restore" && id != "proxy_restore") || !target) return;
    for (const ServiceSettings& s : plan.restoring) {
      if (s.service == *target) entry["sets"] = s.to_json();
    }
  };
  auto user = [&](const UserStep& s) {
    Json entry = {{"id", s.id}, {"label", s.label}, {"as_root", false}};
    if (s.target) entry["target"] = *s.target;
    sets(entry, s.id, s.target);
    out.push_back(std::move(entry));
  };
  for (const UserStep& s : plan.before) user(s);
  if (record) out.push_back({{"id", "undo_record"}, {"label", std::string(kUndoRecordLabel)}, {"as_root", true}});
  for (const AdminJob& job : plan.jobs) {
    const bool runs = !job.left_alone && !job.refused;
    Json entry = {{"id", job.id}, {"label", job.label}, {"as_root", runs}};
    if (job.target && (starts_with(job.id, "dns_") || starts_with(job.id, "proxy_") || job.id == "kill_daemon")) {
      entry["target"] = *job.target;
    }
    sets(entry, job.id, job.target);
    if (job.left_alone) {
      entry["left_alone"] = *job.left_alone;
      entry["left_alone_code"] = job.reason_code ? code_text(*job.reason_code) : "";
    }
    if (job.refused) {
      entry["left_alone"] = *job.refused;
      entry["left_alone_code"] = code_text(Code::refused);
    }
    if (starts_with(job.id, "route")) {
      entry["found"] = std::find(plan.routes_found.begin(), plan.routes_found.end(), job.id) != plan.routes_found.end();
    }
    out.push_back(std::move(entry));
  }
  for (const UserStep& s : plan.after) user(s);
  return out;
}

Json plan_answer(const RestorePlan& plan) {
  Json out = Json::object();
  out["steps"] = plan_json(plan);
  out["token"] = plan.token();
  out["standard_account"] = plan.standard_account;
  out["unread"] = string_array(plan.unread);
  return out;
}

void log_restore(const Context& ctx, const std::vector<RestoreStep>& steps) {
  // A cancelled prompt is not a run that went wrong: the record says which.
  append(ctx, "network", "restore", {{"steps", logged_steps(steps)}, {"cancelled", any_prompt_cancelled(steps)}});
}

std::vector<RestoreStep> restore_network(const Context& ctx, const std::optional<std::string>& daemon_name,
                                         bool to_restore_point, const std::optional<std::string>& token) {
  const std::vector<std::string> services = network_services(ctx);
  RestorePlan plan = make_restore_plan(ctx, daemon_name, to_restore_point, services);
  std::vector<RestoreStep> steps;
  // The user confirmed another plan: nothing runs that they did not see.
  if (token && *token != plan.token()) {
    steps.push_back(plan_changed_step());
    log_restore(ctx, steps);
    return steps;
  }
  const UndoRecord undo = undo_record_now(ctx, "restore", services);
  if (std::optional<RestoreStep> failed = undo_save_step(save_undo(ctx, undo))) {
    steps.push_back(std::move(*failed));
  }
  for (RestoreStep& s : run_user_steps(ctx, plan.before)) steps.push_back(std::move(s));
  // Root's record of the files it moves, first in the batch: undo puts
  // back only what that record names. Written every time, so that a record
  // of an earlier repair never outlives the undo file it belonged to.
  std::vector<AdminJob> jobs;
  jobs.push_back(write_root_record_job(ctx.platform, RootRecord{undo.id, {}, plan.resolver_moves}));
  for (AdminJob& job : plan.jobs) jobs.push_back(std::move(job));
  std::vector<RestoreStep> admin = run_admin_batch(ctx, std::move(jobs), AdminPurpose::restore);
  apply_utun_friendly_message(admin);
  apply_route_gone(admin);
  steps.insert(steps.end(), admin.begin(), admin.end());
  for (RestoreStep& s : run_user_steps(ctx, plan.after)) steps.push_back(std::move(s));
  log_restore(ctx, steps);
  return steps;
}

}  // namespace medic
