#include "fixes.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/paths.h"
#include "core/process.h"
#include "diagnostics.h"
#include "logger.h"
#include "restore.h"
#include "core/text.h"

namespace medic {

Json FixResult::to_json() const {
  Json out = Json::object();
  out["ok"] = ok;
  out["detail"] = detail;
  return out;
}

FixResult run_capture(std::string_view program, const std::vector<std::string>& args,
                      std::optional<std::chrono::milliseconds> limit) {
  RunResult r = run({std::string(program), args, limit});
  if (!r.started) return {false, r.start_error};
  if (r.timed_out) return {false, std::string(kTimedOut)};
  const bool ok = r.succeeded();
  FixResult result{ok, trim(decode_utf8(ok ? r.out : r.err))};
  if (ok ? r.out_cut : r.err_cut) result.detail += "\n(output cut at 16 MiB)";
  return result;
}

std::optional<std::string> sanitize_pid(std::string_view text, int own_pid) {
  std::string_view digits = trim(text);
  if (digits.empty()) return std::nullopt;
  long value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    // Past the range already: stop before the number can overflow.
    if (value <= 99999) value = value * 10 + (c - '0');
  }
  if (value < 2 || value > 99999 || value == own_pid) return std::nullopt;
  return std::to_string(value);
}

std::string shell_single_quote(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::string admin_applescript(std::string_view shell_text) {
  std::string escaped;
  for (char c : shell_text) {
    if (c == '\\') escaped += "\\\\";
    else if (c == '"') escaped += "\\\"";
    else escaped += c;
  }
  return "do shell script \"" + escaped + "\" with administrator privileges";
}

FixResult osascript_admin(std::string_view shell_text) {
  return run_capture("osascript", {"-e", admin_applescript(shell_text)}, std::nullopt);
}

std::string user_domain() { return "gui/$(" + tool_path("id") + " -u)"; }

namespace {

// The job's "Label" from plutil's JSON form of the property list, if any.
std::optional<std::string> plist_label(const Platform& platform, std::string_view plist_path) {
  std::string path(plist_path);
  // A FIFO would hold plutil until its time limit.
  if (!is_regular_file(path)) return std::nullopt;
  RunResult r = run(read_only(platform, "plutil", {"-convert", "json", "-o", "-", path}));
  if (!r.succeeded()) return std::nullopt;
  Result<Json> parsed = parse_json(r.out);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  auto label = parsed->find("Label");
  if (label == parsed->end() || !label->is_string()) return std::nullopt;
  return label->get<std::string>();
}

constexpr std::string_view kDaemonFolder = "/Library/LaunchDaemons";

Failure refused_as_root(std::string_view why) {
  return Failure{"refused as administrator: " + std::string(why)};
}

}  // namespace

std::string bootout_or_disable_shell(const Platform& platform, std::string_view domain,
                                     std::string_view plist_path) {
  const std::string launchctl = tool_path("launchctl");
  std::string path = shell_single_quote(plist_path);
  std::string bootout = launchctl + " bootout " + std::string(domain) + " " + path;
  std::optional<std::string> label = plist_label(platform, plist_path);
  if (!label) return bootout + " && echo BOOTOUT_OK";
  // The domain stays outside the quotes so that "$(id -u)" still expands.
  return "(" + bootout + " && echo BOOTOUT_OK) || (" + launchctl + " disable " + std::string(domain) +
         "/" + shell_single_quote(*label) + " && echo DISABLE_ONLY_OK)";
}

FixResult bootout_or_disable(const Platform& platform, std::string_view domain,
                             std::string_view plist_path, bool as_admin) {
  std::string text = bootout_or_disable_shell(platform, domain, plist_path);
  FixResult r = as_admin ? osascript_admin(text)
                         : run_capture("sh", {"-c", text}, platform.repair_timeout);
  if (!r.ok) return r;
  if (contains(cr_to_lf(r.detail), "DISABLE_ONLY_OK")) return {true, std::string(kDisabledOnly)};
  return {true, std::string(kUnloadedNow)};
}

bool names_a_daemon(std::string_view path) { return contains(path, "/LaunchDaemons/"); }

Result<std::string> checked_daemon_plist(const Platform& platform, std::string_view path) {
  const std::string text(path);
  const size_t slash = text.rfind('/');
  if (text.find('\0') != std::string::npos || slash == std::string::npos) {
    return refused_as_root("not a file in " + std::string(kDaemonFolder));
  }
  const std::string name = text.substr(slash + 1);
  const std::string folder = slash == 0 ? "/" : text.substr(0, slash);
  char resolved[PATH_MAX], daemons[PATH_MAX];
  if (name.empty() || name == "." || name == ".." || !::realpath(folder.c_str(), resolved) ||
      !::realpath(platform.system_path(kDaemonFolder).c_str(), daemons) ||
      std::string_view(resolved) != std::string_view(daemons)) {
    return refused_as_root("not directly in " + std::string(kDaemonFolder));
  }
  const std::string checked = join_path(resolved, name);
  struct stat folder_info{}, info{};
  if (::stat(resolved, &folder_info) != 0 || folder_info.st_uid != 0) {
    return refused_as_root(std::string(kDaemonFolder) + " is not owned by root");
  }
  if (::lstat(checked.c_str(), &info) != 0) return refused_as_root(os_error_text(errno));
  if (S_ISLNK(info.st_mode)) return refused_as_root("a symbolic link");
  if (!S_ISREG(info.st_mode)) return refused_as_root("not a regular file");
  if (info.st_uid != 0) return refused_as_root("not owned by root");
  return checked;
}

std::optional<std::string> process_command(const Platform& platform, std::string_view pid) {
  RunResult r = run(read_only(platform, "ps", {"-p", std::string(pid), "-o", "comm="}));
  if (!r.succeeded()) return std::nullopt;
  // As "$(…)" reads it in the root shell: without the final line feeds.
  std::string command = decode_utf8(r.out);
  while (!command.empty() && command.back() == '\n') command.pop_back();
  if (command.empty()) return std::nullopt;
  return command;
}

std::string guarded_kill_shell(std::string_view pid, std::string_view command) {
  const std::string id(pid);
  return "if [ \"$(" + tool_path("ps") + " -p " + id + " -o comm=)\" = " + shell_single_quote(command) +
         " ]; then " + tool_path("kill") + " -9 " + id + "; else echo 'process " + id +
         " has ended or now runs another program: not signalled' >&2; false; fi";
}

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

Json stop_all_vpn_and_restore(const Platform& platform, const StopAllRequest& request) {
  std::vector<std::string> services_left;
  int services_by_user = 0;
  for (const std::string& id : request.service_ids) {
    if (run_capture("scutil", {"--nc", "stop", id}, platform.repair_timeout).ok) {
      ++services_by_user;
    } else {
      services_left.push_back(id);
    }
  }

  int agents_total = 0, agents_unloaded = 0;
  for (const std::string& path : request.daemon_paths) {
    if (names_a_daemon(path)) continue;
    ++agents_total;
    std::string text = bootout_or_disable_shell(platform, user_domain(), path);
    if (run_capture("sh", {"-c", text}, platform.repair_timeout).ok) ++agents_unloaded;
  }

  // Only a process of another user goes to root, and only while it still
  // runs the command read here: a pid that ended may have been reused.
  struct Owned {
    std::string pid, command;
  };
  std::vector<Owned> pids_left;
  int killed_by_user = 0;
  for (const std::string& entry : request.pids) {
    std::optional<std::string> pid = sanitize_pid(entry, platform.own_pid);
    if (!pid) continue;
    FixResult as_user = run_capture("kill", {"-9", *pid}, platform.repair_timeout);
    if (as_user.ok) {
      ++killed_by_user;
    } else if (contains(as_user.detail, kNotPermitted)) {
      if (std::optional<std::string> command = process_command(platform, *pid)) {
        pids_left.push_back({*pid, *command});
      }
    }
  }

  std::vector<std::string> services = network_services(platform);
  std::vector<RestoreStep> restore = dns_reset_steps(platform, services);

  std::vector<AdminJob> jobs;
  for (const std::string& path : request.daemon_paths) {
    if (!names_a_daemon(path)) continue;
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    AdminJob job{"daemon:" + name, "Отключение демона " + name, ""};
    Result<std::string> checked = checked_daemon_plist(platform, path);
    if (checked) {
      job.shell = bootout_or_disable_shell(platform, "system", *checked);
    } else {
      job.refused = checked.error();
    }
    jobs.push_back(std::move(job));
  }
  for (const Owned& p : pids_left) {
    jobs.push_back({"pid:" + p.pid, "Завершение процесса " + p.pid, guarded_kill_shell(p.pid, p.command)});
  }
  for (const std::string& id : services_left) {
    jobs.push_back({"service:" + id, "Разрыв VPN-подключения " + id,
                    tool_path("scutil") + " --nc stop " + shell_single_quote(id)});
  }
  const size_t stop_count = jobs.size();
  for (AdminJob& job : build_restore_admin_jobs(platform, request.daemon_process_name)) {
    jobs.push_back(std::move(job));
  }
  std::vector<RestoreStep> results = run_admin_batch(std::move(jobs));
  apply_utun_friendly_message(results);
  std::vector<RestoreStep> stop_steps(results.begin(), results.begin() + stop_count);

  int stop_ok = 0, services_in_batch = 0;
  std::vector<std::string> disabled_only;
  for (const RestoreStep& s : stop_steps) {
    if (!s.ok) continue;
    ++stop_ok;
    if (starts_with(s.id, "service:")) ++services_in_batch;
    if (starts_with(s.id, "daemon:") && contains(s.detail, "DISABLE_ONLY_OK")) {
      disabled_only.push_back(s.id.substr(7));
    }
  }
  const bool batch_ok = stop_ok == static_cast<int>(stop_count);
  std::string warning;
  if (!disabled_only.empty()) {
    warning = "; ⚠️ " + join(disabled_only, ", ") + ": " + std::string(kDisabledOnly);
  }
  const int services_disconnected = services_by_user + services_in_batch;
  const int services_total = static_cast<int>(request.service_ids.size());
  std::string detail = "подключений (scutil) разорвано: " + std::to_string(services_disconnected) +
                       "/" + std::to_string(services_total) +
                       "; agents без sudo: " + std::to_string(agents_unloaded) + "/" +
                       std::to_string(agents_total) +
                       "; процессов убито без sudo: " + std::to_string(killed_by_user) + "/" +
                       std::to_string(request.pids.size()) + "; admin-пакет (" +
                       std::to_string(stop_ok) + "/" + std::to_string(stop_count) +
                       " успешно, один запрос пароля на всю кнопку): " +
                       batch_summary(stop_steps) + warning;
  const bool ok = agents_unloaded == agents_total && batch_ok && services_disconnected == services_total;

  Json log = Json::object();
  log["daemon_paths"] = string_array(request.daemon_paths);
  log["pids"] = string_array(request.pids);
  log["service_ids"] = string_array(request.service_ids);
  log["services_disconnected"] = services_disconnected;
  log["services_total"] = services_total;
  log["agents_disabled"] = agents_unloaded;
  log["agents_total"] = agents_total;
  log["killed_no_admin"] = killed_by_user;
  log["admin_ok_count"] = stop_ok;
  log["admin_total"] = stop_count;
  log["disabled_only_daemons"] = string_array(disabled_only);
  log["ok"] = ok;
  append(platform, "fix", "stop_all_vpn", log);

  restore.insert(restore.end(), results.begin() + stop_count, results.end());
  for (RestoreStep& s : proxy_reset_steps(platform, services)) restore.push_back(std::move(s));
  log_restore(platform, restore);

  Json stop = Json::object();
  stop["ok"] = ok;
  stop["detail"] = detail;
  stop["disabled_only"] = string_array(disabled_only);
  stop["services_disconnected"] = services_disconnected;
  stop["services_total"] = services_total;
  Json out = Json::object();
  out["stop"] = stop;
  out["restore"] = json_array(restore);
  return out;
}

}  // namespace medic
