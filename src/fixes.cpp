#include "fixes.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/paths.h"
#include "core/process.h"
#include "core/text.h"
#include "settings.h"
#include "tools/kill.h"
#include "tools/osascript.h"
#include "tools/scutil.h"

namespace medic {

Json FixResult::to_json() const {
  Json out = Json::object();
  out["ok"] = ok;
  out["detail"] = detail;
  if (code) out["detail_code"] = code_text(*code);
  return out;
}

FixResult run_capture(const Context& ctx, std::string_view program, const std::vector<std::string>& args,
                      std::optional<std::chrono::milliseconds> limit) {
  return run_capture_result(ctx.runner.run({std::string(program), args, limit}));
}

FixResult run_capture_result(const RunResult& r) {
  if (!r.started) return {false, r.start_error};
  if (r.timed_out) return {false, std::string(kTimedOut), Code::timed_out};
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

namespace {

// A text as the inside of an AppleScript string literal.
std::string applescript_escaped(std::string_view text) {
  std::string escaped;
  for (char c : text) {
    if (c == '\\') escaped += "\\\\";
    else if (c == '"') escaped += "\\\"";
    else escaped += c;
  }
  return escaped;
}

}  // namespace

std::string admin_prompt(std::string_view language, AdminPurpose purpose, UndoParts parts) {
  struct Texts {
    std::string_view language, restore, stop_all, fix;
    // An undo's prompt: the lead, what each part of its batch does, the
    // words that join the last two parts, and the closing sentence.
    std::string_view undo_lead, services, dns_rules, settings, and_, comma, end;
  };
  static constexpr Texts kTexts[] = {
      {"ru",
       "Korvel VPN Medic восстанавливает сеть: убирает то, что оставил VPN (маршруты, интерфейсы, правила "
       "брандмауэра). Для этого macOS нужен пароль администратора.",
       "Korvel VPN Medic останавливает VPN и восстанавливает сеть. Для этого macOS нужен пароль администратора.",
       "Korvel VPN Medic исправляет найденную проблему. Для этого macOS нужен пароль администратора.",
       "Korvel VPN Medic отменяет последнее исправление: ", "снова включает фоновые службы, которые выключил при остановке VPN",
       "возвращает правила DNS, которые отложил", "возвращает настройки сети", " и ", ", ",
       ". Для этого macOS нужен пароль администратора."},
      {"en",
       "Korvel VPN Medic is repairing your network: it removes what a VPN left behind (routes, network "
       "interfaces, firewall rules). macOS needs your administrator password for this.",
       "Korvel VPN Medic is stopping your VPNs and repairing your network. macOS needs your administrator "
       "password for this.",
       "Korvel VPN Medic is fixing the problem it found. macOS needs your administrator password for this.",
       "Korvel VPN Medic is undoing its last repair: it ",
       "turns back on the background services it turned off when it stopped your VPNs",
       "puts back the DNS rules it set aside", "puts your network settings back", " and ", ", ",
       ". macOS needs your administrator password for this."},
      {"uk",
       "Korvel VPN Medic відновлює мережу: прибирає те, що залишив VPN (маршрути, інтерфейси, правила "
       "брандмауера). Для цього macOS потрібен пароль адміністратора.",
       "Korvel VPN Medic зупиняє VPN і відновлює мережу. Для цього macOS потрібен пароль адміністратора.",
       "Korvel VPN Medic виправляє знайдену проблему. Для цього macOS потрібен пароль адміністратора.",
       "Korvel VPN Medic скасовує останнє виправлення: ", "знову вмикає фонові служби, які вимкнув під час зупинки VPN",
       "повертає правила DNS, які відклав", "повертає налаштування мережі", " і ", ", ",
       ". Для цього macOS потрібен пароль адміністратора."},
      {"zh",
       "Korvel VPN Medic 正在修复网络：清除 VPN 留下的路由、网络接口和防火墙规则。macOS 需要您的管理员密码。",
       "Korvel VPN Medic 正在停止 VPN 并修复网络。macOS 需要您的管理员密码。",
       "Korvel VPN Medic 正在修复发现的问题。macOS 需要您的管理员密码。",
       "Korvel VPN Medic 正在撤销上次修复：", "重新开启停止 VPN 时关闭的后台服务", "放回先前移开的 DNS 规则",
       "恢复网络设置", "，并", "，", "。macOS 需要您的管理员密码。"},
  };
  const Texts* texts = &kTexts[0];
  for (const Texts& t : kTexts) {
    if (t.language == language) texts = &t;
  }
  switch (purpose) {
    case AdminPurpose::restore: return std::string(texts->restore);
    case AdminPurpose::stop_all: return std::string(texts->stop_all);
    case AdminPurpose::fix: return std::string(texts->fix);
    case AdminPurpose::undo: break;
  }
  std::vector<std::string_view> said;
  if (parts.services) said.push_back(texts->services);
  if (parts.dns_rules) said.push_back(texts->dns_rules);
  if (parts.settings) said.push_back(texts->settings);
  if (said.empty()) said.push_back(texts->services);
  std::string text(texts->undo_lead);
  for (size_t i = 0; i < said.size(); ++i) {
    if (i > 0) text += i + 1 == said.size() ? texts->and_ : texts->comma;
    text += said[i];
  }
  return text + std::string(texts->end);
}

std::string admin_applescript(std::string_view shell_text, std::string_view prompt) {
  std::string script = "do shell script \"" + applescript_escaped(shell_text) + "\"";
  if (!prompt.empty()) script += " with prompt \"" + applescript_escaped(prompt) + "\"";
  return script + " with administrator privileges";
}

std::string clean_root_shell(std::string_view text) {
  const std::string locale(kChildLocale);
  const std::string tools(kSystemToolPath);
#ifdef MEDIC_DISTRIBUTION
  std::string env = tool_path("env") + " -i PATH=" + tools;
#else
  // The simulated Mac's own variables, as the shell has them: its fakes
  // need them as root too.
  std::string env = tool_path("env") + " -i \"PATH=${MEDIC_SIM_PATH-" + tools + "}\"";
  for (std::string_view name : kSimVariables) {
    const std::string n(name);
    env += " ${" + n + "+\"" + n + "=$" + n + "\"}";
  }
#endif
  env += " LANG=" + locale + " LC_ALL=" + locale + " HOME=/var/root";
  return env + " " + tool_path("sh") + " -c " + shell_single_quote(text);
}

std::string root_applescript(std::string_view shell_text, std::string_view prompt) {
  return admin_applescript(clean_root_shell(shell_text), prompt);
}

FixResult osascript_admin(const Context& ctx, std::string_view shell_text, AdminPurpose purpose,
                          Statuses statuses, UndoParts parts) {
  const std::string prompt = admin_prompt(load_settings(ctx.platform).language, purpose, parts);
  FixResult r = run_capture(ctx, "osascript", {"-e", root_applescript(shell_text, prompt)}, std::nullopt);
  if (r.ok || r.code) return r;
  // A failing shell text's exit status is osascript's error number.
  if (std::optional<int> number = read_osascript_error_number(r.detail)) {
    if (*number == kOsascriptCancelled) {
      r.code = Code::prompt_cancelled;
    } else if (statuses == Statuses::own) {
      read_own_status(r, *number);
    }
  }
  return r;
}

std::string exit_with(int status) { return "(exit " + std::to_string(status) + ")"; }

std::optional<OwnEnd> own_status(int status) {
  switch (status) {
    case kExitDisabledOnly: return OwnEnd{true, Code::disabled_only};
    case kExitAlreadyOn: return OwnEnd{true, Code::already_on};
    case kExitAlreadyEnded: return OwnEnd{true, Code::already_ended};
    case kExitEnded: return OwnEnd{false, Code::no_such_process};
    case kExitNotSignalled: return OwnEnd{false, Code::not_signalled};
    case kExitKept: return OwnEnd{true, Code::record_kept};
    default: return std::nullopt;
  }
}

void read_own_status(FixResult& result, int status) {
  std::optional<OwnEnd> end = own_status(status);
  if (!end) return;
  result.ok = end->ok;
  result.code = end->code;
  if (end->code == Code::disabled_only) result.detail = std::string(kDisabledOnly);
}

FixResult run_own_shell(const Context& ctx, std::string_view text) {
  RunResult r = ctx.runner.run({"sh", {"-c", std::string(text)}, ctx.platform.repair_timeout});
  FixResult result = run_capture_result(r);
  if (r.started && !r.timed_out && r.signal == 0) read_own_status(result, r.exit_status);
  return result;
}

std::string user_domain() { return "gui/$(" + tool_path("id") + " -u)"; }

std::string user_domain_of_this_user() { return "gui/" + std::to_string(::getuid()); }

std::optional<std::string> plist_label(const Context& ctx, std::string_view plist_path) {
  std::string path(plist_path);
  // A FIFO would hold plutil until its time limit.
  if (!is_regular_file(path)) return std::nullopt;
  RunResult r = ctx.runner.run(read_only(ctx.platform, "plutil", {"-convert", "json", "-o", "-", path}));
  if (!r.succeeded()) return std::nullopt;
  Result<Json> parsed = parse_json(r.out);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  auto label = parsed->find("Label");
  if (label == parsed->end() || !label->is_string()) return std::nullopt;
  return label->get<std::string>();
}

namespace {

constexpr std::string_view kDaemonFolder = "/Library/LaunchDaemons";

Failure refused_as_root(std::string_view why) {
  return Failure{"refused as administrator: " + std::string(why)};
}

}  // namespace

std::string bootout_or_disable_shell(const Context& ctx, std::string_view domain,
                                     std::string_view plist_path) {
  return bootout_or_disable_shell(domain, plist_path, plist_label(ctx, plist_path));
}

std::string bootout_or_disable_shell(std::string_view domain, std::string_view plist_path,
                                     const std::optional<std::string>& label) {
  const std::string launchctl = tool_path("launchctl");
  std::string path = shell_single_quote(plist_path);
  std::string bootout = launchctl + " bootout " + std::string(domain) + " " + path;
  if (!label) return "{ " + bootout + " || false; }";
  // The domain stays outside the quotes so that "$(id -u)" still expands.
  return "{ " + bootout + " || { { " + launchctl + " disable " + std::string(domain) + "/" +
         shell_single_quote(*label) + " || false; } && " + exit_with(kExitDisabledOnly) + "; }; }";
}

std::string turn_on_shell(std::string_view domain, const std::optional<std::string>& label,
                          std::string_view plist_path) {
  const std::string launchctl = tool_path("launchctl");
  const std::string bootstrap = launchctl + " bootstrap " + std::string(domain) + " " + shell_single_quote(plist_path);
  if (!label) return "{ " + bootstrap + " || false; }";
  const std::string service = std::string(domain) + "/" + shell_single_quote(*label);
  // Bootstrap's own error stays hidden unless the job really is not loaded.
  return "{ " + launchctl + " enable " + service + " || false; } && { o=$(" + bootstrap + " 2>&1) || if " +
         launchctl + " print " + service + " >/dev/null 2>&1; then " + exit_with(kExitAlreadyOn) +
         "; else printf '%s\n' \"$o\"; false; fi; }";
}

FixResult bootout_or_disable(const Context& ctx, std::string_view domain,
                             std::string_view plist_path, bool as_admin) {
  std::string text = bootout_or_disable_shell(ctx, domain, plist_path);
  FixResult r = as_admin ? osascript_admin(ctx, root_file_guard(plist_path, text), AdminPurpose::fix, Statuses::own)
                         : run_own_shell(ctx, text);
  if (!r.ok || r.code) return r;
  return {true, std::string(kUnloadedNow), Code::unloaded_now};
}

std::string root_file_guard(std::string_view path, std::string_view text) {
  const std::string p = shell_single_quote(path);
  return "if [ -f " + p + " ] && [ ! -h " + p + " ] && [ -O " + p + " ]; then " + std::string(text) +
         "; else echo " + shell_single_quote("refused as administrator: " + std::string(path) +
                                              " is no longer a regular file owned by root") +
         " >&2; false; fi";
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

std::optional<std::string> process_command(const Context& ctx, std::string_view pid) {
  RunResult r = ctx.runner.run(read_only(ctx.platform, "ps", {"-p", std::string(pid), "-o", "comm="}));
  if (!r.succeeded()) return std::nullopt;
  // As "$(…)" reads it in the root shell: without the final line feeds.
  std::string command = decode_utf8(r.out);
  while (!command.empty() && command.back() == '\n') command.pop_back();
  if (command.empty()) return std::nullopt;
  return command;
}

std::string guarded_kill_shell(std::string_view pid, std::string_view command, IfEnded if_ended) {
  const std::string id(pid);
  // The command is read once: what it was decides every branch.
  const std::string check = "c=\"$(" + tool_path("ps") + " -p " + id + " -o comm=)\"; if [ \"$c\" = " +
                            shell_single_quote(command) + " ]; then " + tool_path("kill") + " -9 " + id;
  const std::string ended = if_ended == IfEnded::fails
                                ? "echo 'process " + id + " has ended: not signalled' >&2; " + exit_with(kExitEnded)
                                : "echo 'process " + id + " " + std::string(kAlreadyEnded) + "'; " +
                                      exit_with(kExitAlreadyEnded);
  return check + " || false; elif [ -z \"$c\" ]; then " + ended + "; else echo 'process " + id + " " +
         std::string(kAnotherProgram) + "' >&2; " + exit_with(kExitNotSignalled) + "; fi";
}

bool program_matches(std::string_view shown, std::string_view command) {
  if (shown.empty()) return false;
  if (shown == command) return true;
  return shown.find('/') == std::string_view::npos && last_path_piece(command) == shown;
}

UserKill kill_as_user(const Context& ctx, const std::string& pid, const std::optional<std::string>& program) {
  UserKill kill;
  if (program) {
    kill.command = process_command(ctx, pid);
    if (!kill.command) {
      kill.outcome = UserKill::Outcome::ended;
      kill.result = {false, "no such process", Code::no_such_process};
      return kill;
    }
    if (!program_matches(*program, *kill.command)) {
      kill.outcome = UserKill::Outcome::changed;
      kill.result = {false, "process " + pid + " " + std::string(kAnotherProgram), Code::not_signalled};
      return kill;
    }
  }
  kill.result = run_capture(ctx, "kill", {"-9", pid}, ctx.platform.repair_timeout);
  if (kill.result.ok || kill.result.code) {
    if (kill.result.ok) kill.outcome = UserKill::Outcome::killed;
    return kill;
  }
  switch (read_kill_error(kill.result.detail)) {
    case KillError::no_such_process:
      kill.outcome = UserKill::Outcome::ended;
      kill.result.code = Code::no_such_process;
      break;
    case KillError::not_permitted:
      kill.outcome = UserKill::Outcome::not_permitted;
      if (!kill.command) kill.command = process_command(ctx, pid);
      break;
    case KillError::other: break;
  }
  return kill;
}

bool service_id_ok(std::string_view id) {
  return !id.empty() && id.front() != '-' && id.find('\0') == std::string_view::npos;
}

std::optional<bool> service_listed(const Context& ctx, std::string_view service) {
  RunResult r = ctx.runner.run(read_only(ctx.platform, "scutil", {"--nc", "list"}));
  if (!r.succeeded()) return std::nullopt;
  return nc_lists(parse_nc_list(decode_utf8(r.out)), service);
}

}  // namespace medic
