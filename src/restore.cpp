#include "restore.h"

#include "core/process.h"
#include "core/text.h"
#include "diagnostics.h"
#include "fixes.h"
#include "logger.h"

namespace medic {
namespace {

constexpr std::string_view kUtunHeld =
    "интерфейс всё ещё удерживается работающим VPN-процессом — macOS позволяет уничтожить utun "
    "только его владельцу (или когда VPN сам закроет соединение). Это ожидаемо для АКТИВНОГО "
    "VPN, не ошибка инструмента; актуально для по-настоящему осиротевших интерфейсов после "
    "краша демона.";

}  // namespace

RestoreStep step(const Context& ctx, std::string id, std::string label,
                 std::string_view program, const std::vector<std::string>& args) {
  FixResult r = run_capture(ctx, program, args, ctx.platform.repair_timeout);
  return {std::move(id), std::move(label), r.ok, r.detail.empty() ? "ok" : r.detail};
}

std::vector<RestoreStep> dns_reset_steps(const Context& ctx,
                                         const std::vector<std::string>& services) {
  std::vector<RestoreStep> steps;
  for (const std::string& service : services) {
    steps.push_back(step(ctx, "dns_reset", "Сброс DNS на автоматический (" + service + ")",
                         "networksetup", {"-setdnsservers", service, "Empty"}));
  }
  steps.push_back(step(ctx, "dns_flush", "Очистка кэша DNS", "dscacheutil", {"-flushcache"}));
  return steps;
}

bool is_utun_name(std::string_view name) {
  if (!starts_with(name, "utun") || name.size() == 4) return false;
  for (char c : name.substr(4)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

namespace {

// Ends every process whose program is called exactly `name`: a name is
// never a pattern, so "Server" cannot reach WindowServer. Each process is
// signalled only while it still runs the command read here.
AdminJob kill_daemon_job(const Context& ctx, const std::string& name) {
  AdminJob job{"kill_daemon", "Завершение процесса «" + name + "»", ""};
  RunResult listing = ctx.runner.run(read_only(ctx.platform, "ps", {"-axo", "pid=,comm="}));
  std::vector<std::string> kills;
  for (const std::string& line : split_lines(stdout_text(listing))) {
    std::optional<SpaceSplit> parts = split_first_space(trim(line));
    if (!parts || last_path_piece(parts->after) != name) continue;
    std::optional<std::string> pid = sanitize_pid(parts->before, ctx.platform.own_pid);
    if (!pid) continue;
    kills.push_back("{ " + guarded_kill_shell(*pid, parts->after) + " ; } || s=1");
  }
  if (kills.empty()) {
    job.refused = "no process named " + name;
  } else {
    job.shell = "s=0; " + join(kills, "; ") + "; [ \"$s\" = 0 ]";
  }
  return job;
}

}  // namespace

std::vector<AdminJob> build_restore_admin_jobs(const Context& ctx,
                                               const std::optional<std::string>& daemon_name) {
  const std::string route = tool_path("route"), pfctl = tool_path("pfctl");
  std::vector<AdminJob> jobs = {
      {"mdns_restart", "Перезапуск mDNSResponder", tool_path("killall") + " -HUP mDNSResponder"},
      {"route_a", "Удаление маршрута 0.0.0.0/1", route + " -n delete -net 0.0.0.0/1"},
      {"route_b", "Удаление маршрута 128.0.0.0/1", route + " -n delete -net 128.0.0.0/1"},
  };
  RunResult listing = ctx.runner.run(read_only(ctx.platform, "ifconfig", {"-l"}));
  for (const std::string& name : words(stdout_text(listing))) {
    if (!is_utun_name(name)) continue;
    jobs.push_back({"utun_destroy:" + name, "Уничтожение интерфейса " + name,
                    tool_path("ifconfig") + " " + shell_single_quote(name) + " destroy"});
  }
  jobs.push_back({"pf_flush", "Сброс всех pf-правил", pfctl + " -F all"});
  jobs.push_back({"pf_reload", "Перезагрузка дефолтного /etc/pf.conf", pfctl + " -f /etc/pf.conf"});
  if (daemon_name && !trim(*daemon_name).empty()) jobs.push_back(kill_daemon_job(ctx, *daemon_name));
  return jobs;
}

void apply_utun_friendly_message(std::vector<RestoreStep>& steps) {
  for (RestoreStep& s : steps) {
    if (starts_with(s.id, "utun_destroy:") && !s.ok && contains(s.detail, "Invalid argument")) {
      s.detail = std::string(kUtunHeld);
    }
  }
}

std::vector<RestoreStep> proxy_reset_steps(const Context& ctx,
                                           const std::vector<std::string>& services) {
  static constexpr std::pair<const char*, const char*> kResets[] = {
      {"-setwebproxystate", "off"},       {"-setsecurewebproxystate", "off"},
      {"-setsocksfirewallproxystate", "off"}, {"-setautoproxystate", "off"},
      {"-setproxyautodiscovery", "off"},  {"-setproxybypassdomains", "Empty"},
  };
  std::vector<RestoreStep> steps;
  for (const std::string& service : services) {
    std::vector<std::string> commands;
    for (const auto& [option, value] : kResets) {
      commands.push_back(tool_path("networksetup") + " " + option + " " + shell_single_quote(service) +
                         " " + value);
    }
    steps.push_back(step(ctx, "proxy_reset", "Сброс всех прокси (" + service + ")", "sh",
                         {"-c", join(commands, "; ")}));
  }
  return steps;
}

void log_restore(const Context& ctx, const std::vector<RestoreStep>& steps) {
  Json logged = Json::array();
  for (const RestoreStep& s : steps) {
    logged.push_back({{"id", s.id}, {"ok", s.ok}, {"detail", s.detail}});
  }
  append(ctx, "network", "restore", {{"steps", logged}});
}

std::vector<RestoreStep> restore_network(const Context& ctx,
                                         const std::optional<std::string>& daemon_name) {
  std::vector<std::string> services = network_services(ctx);
  std::vector<RestoreStep> steps = dns_reset_steps(ctx, services);
  std::vector<RestoreStep> admin = run_admin_batch(ctx, build_restore_admin_jobs(ctx, daemon_name));
  apply_utun_friendly_message(admin);
  steps.insert(steps.end(), admin.begin(), admin.end());
  for (RestoreStep& s : proxy_reset_steps(ctx, services)) steps.push_back(std::move(s));
  log_restore(ctx, steps);
  return steps;
}

}  // namespace medic
