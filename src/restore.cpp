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

Json RestoreStep::to_json() const {
  Json out = Json::object();
  out["id"] = id;
  out["label"] = label;
  out["ok"] = ok;
  out["detail"] = detail;
  return out;
}

std::string batch_script(const std::vector<AdminJob>& jobs) {
  std::vector<std::string> fragments;
  for (const AdminJob& job : jobs) {
    std::string id = shell_single_quote(job.id);
    fragments.push_back("echo @@B:" + id + "@@; { " + job.shell + " ; } 2>&1; echo @@E:" + id +
                        ":$?@@");
  }
  return join(fragments, "; ") + "; true";
}

std::vector<RestoreStep> read_batch_output(const std::vector<AdminJob>& jobs, std::string_view raw) {
  const std::string output = cr_to_lf(raw);
  std::vector<RestoreStep> steps;
  for (const AdminJob& job : jobs) {
    RestoreStep s{job.id, job.label, false, std::string(kMarkerNotFound)};
    const std::string begin = "@@B:" + job.id + "@@";
    const std::string end = "@@E:" + job.id + ":";
    size_t b = output.find(begin);
    size_t e = output.find(end);
    if (b != std::string::npos && e != std::string::npos && e >= b + begin.size()) {
      std::string_view text = trim(std::string_view(output).substr(b + begin.size(), e - b - begin.size()));
      size_t status_start = e + end.size();
      size_t status_end = output.find("@@", status_start);
      std::string_view status = trim(std::string_view(output).substr(
          status_start, status_end == std::string::npos ? std::string::npos : status_end - status_start));
      s.ok = status == "0";
      s.detail = text.empty() ? "ok" : std::string(text);
    }
    steps.push_back(std::move(s));
  }
  return steps;
}

std::vector<RestoreStep> run_admin_batch(std::vector<AdminJob> jobs) {
  if (jobs.empty()) return {};
  FixResult r = osascript_admin(batch_script(jobs));
  if (!r.ok) {
    std::vector<RestoreStep> steps;
    for (AdminJob& job : jobs) {
      steps.push_back({std::move(job.id), std::move(job.label), false,
                       std::string(kAuthFailedPrefix) + r.detail});
    }
    return steps;
  }
  return read_batch_output(jobs, r.detail);
}

RestoreStep step(std::string id, std::string label, std::string_view program,
                 const std::vector<std::string>& args) {
  FixResult r = run_capture(program, args);
  return {std::move(id), std::move(label), r.ok, r.detail.empty() ? "ok" : r.detail};
}

std::vector<RestoreStep> dns_reset_steps(const std::vector<std::string>& services) {
  std::vector<RestoreStep> steps;
  for (const std::string& service : services) {
    steps.push_back(step("dns_reset", "Сброс DNS на автоматический (" + service + ")", "networksetup",
                         {"-setdnsservers", service, "Empty"}));
  }
  steps.push_back(step("dns_flush", "Очистка кэша DNS", "dscacheutil", {"-flushcache"}));
  return steps;
}

std::vector<AdminJob> build_restore_admin_jobs(const Platform& platform,
                                               const std::optional<std::string>& daemon_name) {
  std::vector<AdminJob> jobs = {
      {"mdns_restart", "Перезапуск mDNSResponder", "killall -HUP mDNSResponder"},
      {"route_a", "Удаление маршрута 0.0.0.0/1", "route -n delete -net 0.0.0.0/1"},
      {"route_b", "Удаление маршрута 128.0.0.0/1", "route -n delete -net 128.0.0.0/1"},
  };
  // Interface names come from the system's own listing and go in bare.
  RunResult listing = run(read_only(platform, "ifconfig", {"-l"}));
  for (std::string_view word : words(stdout_text(listing))) {
    if (!starts_with(word, "utun")) continue;
    std::string name(word);
    jobs.push_back({"utun_destroy:" + name, "Уничтожение интерфейса " + name,
                    "ifconfig " + name + " destroy"});
  }
  jobs.push_back({"pf_flush", "Сброс всех pf-правил", "pfctl -F all"});
  jobs.push_back({"pf_reload", "Перезагрузка дефолтного /etc/pf.conf", "pfctl -f /etc/pf.conf"});
  if (daemon_name && !trim(*daemon_name).empty()) {
    jobs.push_back({"kill_daemon", "Завершение процесса «" + *daemon_name + "»",
                    // "--": a name that begins with "-" is still the pattern.
                    "pkill -9 -f -- " + shell_single_quote(*daemon_name)});
  }
  return jobs;
}

void apply_utun_friendly_message(std::vector<RestoreStep>& steps) {
  for (RestoreStep& s : steps) {
    if (starts_with(s.id, "utun_destroy:") && !s.ok && contains(s.detail, "Invalid argument")) {
      s.detail = std::string(kUtunHeld);
    }
  }
}

std::vector<RestoreStep> proxy_reset_steps(const std::vector<std::string>& services) {
  static constexpr std::pair<const char*, const char*> kResets[] = {
      {"-setwebproxystate", "off"},       {"-setsecurewebproxystate", "off"},
      {"-setsocksfirewallproxystate", "off"}, {"-setautoproxystate", "off"},
      {"-setproxyautodiscovery", "off"},  {"-setproxybypassdomains", "Empty"},
  };
  std::vector<RestoreStep> steps;
  for (const std::string& service : services) {
    std::vector<std::string> commands;
    for (const auto& [option, value] : kResets) {
      commands.push_back(std::string("networksetup ") + option + " " + shell_single_quote(service) +
                         " " + value);
    }
    steps.push_back(step("proxy_reset", "Сброс всех прокси (" + service + ")", "sh",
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
  std::vector<RestoreStep> steps = dns_reset_steps(services);
  std::vector<RestoreStep> admin = run_admin_batch(build_restore_admin_jobs(platform, daemon_name));
  apply_utun_friendly_message(admin);
  steps.insert(steps.end(), admin.begin(), admin.end());
  for (RestoreStep& s : proxy_reset_steps(services)) steps.push_back(std::move(s));
  log_restore(platform, steps);
  return steps;
}

}  // namespace medic
