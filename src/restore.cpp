#include "restore.h"

#include <cstdio>
#include <random>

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

Json RestoreStep::to_json() const {
  Json out = Json::object();
  out["id"] = id;
  out["label"] = label;
  out["ok"] = ok;
  out["detail"] = detail;
  return out;
}

std::string batch_token() {
  std::random_device source;
  std::string token;
  for (int i = 0; i < 4; ++i) {
    char part[9];
    std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(source()));
    token += part;
  }
  return token;
}

namespace {

std::string begin_marker(std::string_view token, size_t index) {
  return "@@B:" + std::string(token) + ":" + std::to_string(index) + "@@";
}

std::string end_marker_prefix(std::string_view token, size_t index) {
  return "@@E:" + std::string(token) + ":" + std::to_string(index) + ":";
}

}  // namespace

std::string batch_script(const std::vector<AdminJob>& jobs, std::string_view token) {
  std::vector<std::string> fragments;
  for (size_t i = 0; i < jobs.size(); ++i) {
    std::string mark = shell_single_quote(std::string(token) + ":" + std::to_string(i));
    fragments.push_back("printf '@@B:%s@@\\n' " + mark + "; { " + jobs[i].shell +
                        " ; } 2>&1; printf '@@E:%s:%s@@\\n' " + mark + " \"$?\"");
  }
  return join(fragments, "; ") + "; true";
}

std::vector<RestoreStep> read_batch_output(const std::vector<AdminJob>& jobs, std::string_view raw,
                                           std::string_view token) {
  const std::string output = cr_to_lf(raw);
  const std::string_view text(output);
  std::vector<RestoreStep> steps;
  size_t from = 0;  // just after the previous job's end-marker prefix
  for (size_t i = 0; i < jobs.size(); ++i) {
    const AdminJob& job = jobs[i];
    RestoreStep s{job.id, job.label, false, std::string(kMarkerNotFound)};
    const std::string begin = begin_marker(token, i);
    const std::string end = end_marker_prefix(token, i);
    size_t b = text.find(begin, from);
    size_t e = b == std::string_view::npos ? b : text.find(end, b + begin.size());
    if (e != std::string_view::npos) {
      std::string_view said = trim(text.substr(b + begin.size(), e - b - begin.size()));
      size_t status_start = e + end.size();
      size_t status_end = text.find("@@", status_start);
      std::string_view status = trim(text.substr(
          status_start, status_end == std::string_view::npos ? std::string_view::npos : status_end - status_start));
      s.ok = status == "0";
      s.detail = said.empty() ? "ok" : std::string(said);
      from = status_start;
    }
    steps.push_back(std::move(s));
  }
  return steps;
}

std::vector<RestoreStep> run_admin_batch(std::vector<AdminJob> jobs) {
  std::vector<RestoreStep> steps(jobs.size());
  std::vector<AdminJob> runnable;
  std::vector<size_t> place;
  for (size_t i = 0; i < jobs.size(); ++i) {
    AdminJob& job = jobs[i];
    // osascript's argument would end at the NUL, cutting the script short.
    if (!job.refused && job.shell.find('\0') != std::string::npos) job.refused = std::string(kNulRefused);
    if (job.refused) {
      steps[i] = {std::move(job.id), std::move(job.label), false, std::move(*job.refused)};
    } else {
      runnable.push_back(std::move(job));
      place.push_back(i);
    }
  }
  if (runnable.empty()) return steps;
  const std::string token = batch_token();
  FixResult r = osascript_admin(batch_script(runnable, token));
  std::vector<RestoreStep> ran;
  if (r.ok) {
    ran = read_batch_output(runnable, r.detail, token);
  } else {
    for (AdminJob& job : runnable) {
      ran.push_back({std::move(job.id), std::move(job.label), false,
                     std::string(kAuthFailedPrefix) + r.detail});
    }
  }
  for (size_t k = 0; k < ran.size(); ++k) steps[place[k]] = std::move(ran[k]);
  return steps;
}

RestoreStep step(const Platform& platform, std::string id, std::string label,
                 std::string_view program, const std::vector<std::string>& args) {
  FixResult r = run_capture(program, args, platform.repair_timeout);
  return {std::move(id), std::move(label), r.ok, r.detail.empty() ? "ok" : r.detail};
}

std::vector<RestoreStep> dns_reset_steps(const Platform& platform,
                                         const std::vector<std::string>& services) {
  std::vector<RestoreStep> steps;
  for (const std::string& service : services) {
    steps.push_back(step(platform, "dns_reset", "Сброс DNS на автоматический (" + service + ")",
                         "networksetup", {"-setdnsservers", service, "Empty"}));
  }
  steps.push_back(step(platform, "dns_flush", "Очистка кэша DNS", "dscacheutil", {"-flushcache"}));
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
AdminJob kill_daemon_job(const Platform& platform, const std::string& name) {
  AdminJob job{"kill_daemon", "Завершение процесса «" + name + "»", ""};
  RunResult listing = run(read_only(platform, "ps", {"-axo", "pid=,comm="}));
  std::vector<std::string> kills;
  for (const std::string& line : split_lines(stdout_text(listing))) {
    std::optional<SpaceSplit> parts = split_first_space(trim(line));
    if (!parts || last_path_piece(parts->after) != name) continue;
    std::optional<std::string> pid = sanitize_pid(parts->before, platform.own_pid);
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

std::vector<AdminJob> build_restore_admin_jobs(const Platform& platform,
                                               const std::optional<std::string>& daemon_name) {
  const std::string route = tool_path("route"), pfctl = tool_path("pfctl");
  std::vector<AdminJob> jobs = {
      {"mdns_restart", "Перезапуск mDNSResponder", tool_path("killall") + " -HUP mDNSResponder"},
      {"route_a", "Удаление маршрута 0.0.0.0/1", route + " -n delete -net 0.0.0.0/1"},
      {"route_b", "Удаление маршрута 128.0.0.0/1", route + " -n delete -net 128.0.0.0/1"},
  };
  RunResult listing = run(read_only(platform, "ifconfig", {"-l"}));
  for (const std::string& name : words(stdout_text(listing))) {
    if (!is_utun_name(name)) continue;
    jobs.push_back({"utun_destroy:" + name, "Уничтожение интерфейса " + name,
                    tool_path("ifconfig") + " " + shell_single_quote(name) + " destroy"});
  }
  jobs.push_back({"pf_flush", "Сброс всех pf-правил", pfctl + " -F all"});
  jobs.push_back({"pf_reload", "Перезагрузка дефолтного /etc/pf.conf", pfctl + " -f /etc/pf.conf"});
  if (daemon_name && !trim(*daemon_name).empty()) jobs.push_back(kill_daemon_job(platform, *daemon_name));
  return jobs;
}

void apply_utun_friendly_message(std::vector<RestoreStep>& steps) {
  for (RestoreStep& s : steps) {
    if (starts_with(s.id, "utun_destroy:") && !s.ok && contains(s.detail, "Invalid argument")) {
      s.detail = std::string(kUtunHeld);
    }
  }
}

std::vector<RestoreStep> proxy_reset_steps(const Platform& platform,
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
    steps.push_back(step(platform, "proxy_reset", "Сброс всех прокси (" + service + ")", "sh",
                         {"-c", join(commands, "; ")}));
  }
  return steps;
}

void log_restore(const Platform& platform, const std::vector<RestoreStep>& steps) {
  Json logged = Json::array();
  for (const RestoreStep& s : steps) {
    logged.push_back({{"id", s.id}, {"ok", s.ok}, {"detail", s.detail}});
  }
  append(platform, "network", "restore", {{"steps", logged}});
}

std::vector<RestoreStep> restore_network(const Platform& platform,
                                         const std::optional<std::string>& daemon_name) {
  std::vector<std::string> services = network_services(platform);
  std::vector<RestoreStep> steps = dns_reset_steps(platform, services);
  std::vector<RestoreStep> admin = run_admin_batch(build_restore_admin_jobs(platform, daemon_name));
  apply_utun_friendly_message(admin);
  steps.insert(steps.end(), admin.begin(), admin.end());
  for (RestoreStep& s : proxy_reset_steps(platform, services)) steps.push_back(std::move(s));
  log_restore(platform, steps);
  return steps;
}

}  // namespace medic
