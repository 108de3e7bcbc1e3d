// Running repairs: one tool with its outcome captured, shell quoting, shell
// text run as root behind the system password prompt, unloading launchd
// jobs, and the checks root's targets pass first.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/codes.h"
#include "core/context.h"
#include "core/json.h"
#include "core/process.h"
#include "core/result.h"

namespace medic {

// The outcome of one action. JSON keys "ok", "detail", and "detail_code"
// when it has a code.
struct FixResult {
  bool ok = false;
  std::string detail;
  // Set where the outcome is known: by the runner (timed_out), the prompt
  // (prompt_cancelled), a tool's reader or the program's own shell text.
  std::optional<Code> code;

  Json to_json() const;
  bool operator==(const FixResult&) const = default;
};

// Runs the program with separate arguments (no shell, stdin /dev/null).
// ok only for exit status 0; detail is the trimmed standard output on
// success, the trimmed standard error on failure (even when empty), the OS
// launch error text when it cannot start, or "timed out" when it ran past
// `limit` (none: no limit, for the password prompt alone). A stream cut at
// kMaxStreamBytes says so on a last line.
FixResult run_capture(const Context& ctx, std::string_view program,
                      const std::vector<std::string>& args,
                      std::optional<std::chrono::milliseconds> limit);

// The same for a run already made.
FixResult run_capture_result(const RunResult& run);

inline constexpr std::string_view kTimedOut = "timed out";

// A process ID root may signal: the trimmed text is ASCII digits only, its
// value is 2 to 99999 (the Mac's pid range, without the kernel and launchd)
// and not `own_pid`, this program's. Answers the plain decimal form, or none.
std::optional<std::string> sanitize_pid(std::string_view text, int own_pid);

// The text as one single-quoted shell word: ' becomes '\'' inside quotes.
std::string shell_single_quote(std::string_view text);

// What the administrator password is asked for; the prompt says so.
enum class AdminPurpose { restore, stop_all, fix, undo };

// What an undo's batch puts back as administrator, for its prompt to say.
struct UndoParts {
  bool services = false;   // background services turned back on
  bool dns_rules = false;  // DNS rules put back in /etc/resolver
  bool settings = false;   // network settings (a standard account's)

  bool operator==(const UndoParts&) const = default;
};

// The password prompt's text for the purpose, in the interface language
// ("ru", "en", "uk", "zh"; any other reads as "ru"); an undo's says what
// its batch does (`parts`).
std::string admin_prompt(std::string_view language, AdminPurpose purpose, UndoParts parts = {});

// The AppleScript that runs the shell text as root behind the password
// prompt, which shows `prompt` when it is not empty. Both texts are escaped
// alike.
std::string admin_applescript(std::string_view shell_text, std::string_view prompt = {});

// Root's shell text as the administrator shell runs it: in a fresh
// environment of its own (env -i: the system's tool folders, the UTF-8
// locale and root's HOME), whatever osascript passes on, then `sh -c TEXT`.
// A build with test seams takes the simulated Mac's variables along, its
// search path (MEDIC_SIM_PATH) as the tool folders.
std::string clean_root_shell(std::string_view text);

// The AppleScript osascript_admin sends: the text in its clean environment
// behind the prompt.
std::string root_applescript(std::string_view shell_text, std::string_view prompt);

// Whose exit statuses a shell text ends with: its tools' own, passed on as
// they are, or the program's own (kExit… below), read as their codes.
enum class Statuses { tool, own };

// Runs the shell text as root through osascript: one password prompt, whose
// text says what it is for in the language of the settings. A refused or
// cancelled prompt, or a failing text, gives ok false with osascript's error
// output. The prompt waits as long as the user does. Only a text of the
// program's own (`Statuses::own`) has its exit status read as one of the
// program's.
FixResult osascript_admin(const Context& ctx, std::string_view shell_text, AdminPurpose purpose,
                          Statuses statuses = Statuses::tool, UndoParts parts = {});

// The exit statuses the program's own shell texts end with, beyond 0 and
// a plain failure: each says how the text ended. The tools inside those
// texts never pass these on: every tool call in such a text ends with
// `|| false`, which turns its failure into 1 without leaving the shell the
// batch runs every job in (where `exit 1` would end them all).
inline constexpr int kExitDisabledOnly = 80;   // ok: disabled for future loads only
inline constexpr int kExitAlreadyOn = 81;      // ok: the job was loaded already
inline constexpr int kExitAlreadyEnded = 82;   // ok: the process had ended, as wanted
inline constexpr int kExitEnded = 83;          // failed: no process to signal
inline constexpr int kExitNotSignalled = 84;   // failed: the pid runs another program now
inline constexpr int kExitKept = 85;           // ok: left on purpose as an earlier job failed

// Text that gives a shell text the status without leaving the shell it
// runs in (the administrator batch runs every job in one): "(exit N)".
std::string exit_with(int status);

// How one of the program's own shell texts ended, for the statuses above.
struct OwnEnd {
  bool ok;
  Code code;
};
std::optional<OwnEnd> own_status(int status);

// A result of one of the program's own shell texts that ended with
// `status`: its ok and code for the statuses above (the disabled-only
// message as its detail); unchanged otherwise.
void read_own_status(FixResult& result, int status);

// Runs one of the program's own shell texts as the user (sh -c, the repair
// time limit), its exit status read as above.
FixResult run_own_shell(const Context& ctx, std::string_view text);

// The launchd domain of the logged-in user's agents, for shell text run as
// the user: "gui/$(id -u)".
std::string user_domain();

// The same domain as text for a record: "gui/" and this user's id.
std::string user_domain_of_this_user();

// The job's "Label" read with plutil's JSON form, as the user, within the
// read-only time limit and only from a regular file; none otherwise.
std::optional<std::string> plist_label(const Context& ctx, std::string_view plist_path);

// Shell text that unloads the launchd job at `plist_path` from `domain`
// (user_domain() or "system"), falling back to disabling it by label: ends
// with 0, or kExitDisabledOnly, or fails (1) when both fail. Reads the
// label with plutil, as the user, within the read-only time limit and only
// from a regular file.
std::string bootout_or_disable_shell(const Context& ctx, std::string_view domain,
                                     std::string_view plist_path);
// The same with the label already read (none: bootout only).
std::string bootout_or_disable_shell(std::string_view domain, std::string_view plist_path,
                                     const std::optional<std::string>& label);

// Shell text that turns a job back on in `domain` ("system" or "gui/UID"):
// `launchctl enable DOMAIN/LABEL` (when there is a label), then `launchctl
// bootstrap DOMAIN PLIST`. A job that is loaded already counts as done
// (bootstrap refuses it, `launchctl print` finds it): kExitAlreadyOn.
std::string turn_on_shell(std::string_view domain, const std::optional<std::string>& label,
                          std::string_view plist_path);

// Runs that text (as root through osascript_admin when `as_admin`, else with
// sh -c as the user) and answers "выгружен немедленно" (unloaded_now) or
// the disabled-for-future-loads message (disabled_only); a failure unchanged.
FixResult bootout_or_disable(const Context& ctx, std::string_view domain,
                             std::string_view plist_path, bool as_admin);

// A launch daemon's property list that root may act on: a regular file (not
// a symbolic link) owned by root, directly in the system's LaunchDaemons
// folder (after resolving the folder), which root owns too. A file that
// root owns in a folder that root owns cannot be swapped by the user, so a
// check before the prompt holds. Answers the path to act on (the resolved
// folder and the file name) or why root will not act on it.
Result<std::string> checked_daemon_plist(const Platform& platform, std::string_view path);

// Root's text that runs `text` only while `path` is still a regular file,
// not a symbolic link, owned by root: the prompt may wait long enough for
// the check made before it to go stale. Otherwise it fails saying so.
std::string root_file_guard(std::string_view path, std::string_view text);

// The path a caller treats as a system daemon's, which needs root.
bool names_a_daemon(std::string_view path);

// The command (`ps -p PID -o comm=`) the process runs, or none when there
// is no such process.
std::optional<std::string> process_command(const Context& ctx, std::string_view pid);

// Whether a process's command (`ps -p PID -o comm=`) is the program the
// window showed: the same text, or, for a bare name, the same last piece.
bool program_matches(std::string_view shown, std::string_view command);

// The user's own kill -9 of one process.
struct UserKill {
  enum class Outcome {
    killed,
    ended,          // nothing runs under that pid any more
    changed,        // the pid now runs another program: not signalled
    not_permitted,  // another user's: only root may end it
    failed,         // any other failure, in `result`
  } outcome = Outcome::failed;
  FixResult result;
  // The command read for a guard, when one was read.
  std::optional<std::string> command;
};

// Kills the process as the user. With `program` (what the window showed),
// it first reads the process's command and signals only while the process
// still runs that program: a pid from an old scan may belong to another
// program now. Without one, the pid alone is signalled, as before.
UserKill kill_as_user(const Context& ctx, const std::string& pid, const std::optional<std::string>& program);

// Whether `scutil --nc list` lists the connection service now, by its id or
// its name; none when the list could not be read.
std::optional<bool> service_listed(const Context& ctx, std::string_view service);

// A connection service id the program passes to scutil: not empty, no NUL
// byte, and not beginning with "-", which scutil would read as an option.
bool service_id_ok(std::string_view id);

// What a stop of a service says when macOS no longer lists it.
inline constexpr std::string_view kServiceGone = "not listed by macOS any more: already gone";

// What a root kill makes of a process that has ended before it ran.
enum class IfEnded {
  fails,  // nothing was signalled: the text fails saying so
  done,   // the process is gone, as was wanted (the stop-all's bootouts end some)
};

// Shell text for root that sends SIGKILL to the process only while it still
// runs `command`: a process ID reused by another program since it was read
// is left alone, and the text fails saying so (kExitNotSignalled). One that
// has ended: kExitEnded, or kExitAlreadyEnded with IfEnded::done.
std::string guarded_kill_shell(std::string_view pid, std::string_view command, IfEnded if_ended = IfEnded::fails);

// What a root kill prints when the process was gone before it came.
inline constexpr std::string_view kAlreadyEnded = "had already ended";

inline constexpr std::string_view kUnloadedNow = "выгружен немедленно";
inline constexpr std::string_view kDisabledOnly =
    "отключён от будущей загрузки, но может оставаться активным до перезагрузки или "
    "официального удаления — macOS не даёт выгрузить этот демон немедленно";

// How a root kill's refusal ends when the process ID no longer runs the
// program it was asked about.
inline constexpr std::string_view kAnotherProgram = "now runs another program: not signalled";


}  // namespace medic
