// Running repairs: one tool with its outcome captured, shell quoting, shell
// text run as root behind the system password prompt, unloading launchd
// jobs; and the stop-all of every VPN followed by a network restore.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/platform.h"

namespace medic {

// The outcome of one action. JSON keys "ok", "detail".
struct FixResult {
  bool ok = false;
  std::string detail;

  Json to_json() const;
  bool operator==(const FixResult&) const = default;
};

// Runs the program with separate arguments (no shell, stdin /dev/null, no
// time limit). ok only for exit status 0; detail is the trimmed standard
// output on success, the trimmed standard error on failure (even when empty),
// or the OS launch error text when it cannot start.
FixResult run_capture(std::string_view program, const std::vector<std::string>& args);

// The trimmed text when it is ASCII digits only, else none.
std::optional<std::string> sanitize_pid(std::string_view text);

// The text as one single-quoted shell word: ' becomes '\'' inside quotes.
std::string shell_single_quote(std::string_view text);

// The AppleScript that runs the shell text as root behind the password prompt.
std::string admin_applescript(std::string_view shell_text);

// Runs the shell text as root through osascript: one password prompt. A
// refused or cancelled prompt, or a failing text, gives ok false with
// osascript's error output.
FixResult osascript_admin(std::string_view shell_text);

// Shell text that unloads the launchd job at `plist_path` from `domain`
// ("system" or "gui/$(id -u)"), falling back to disabling it by label:
// prints BOOTOUT_OK or DISABLE_ONLY_OK, or fails when both fail. Reads the
// label with plutil, as the user.
std::string bootout_or_disable_shell(std::string_view domain, std::string_view plist_path);

// Runs that text (as root through osascript_admin when `as_admin`, else with
// sh -c as the user) and answers "выгружен немедленно" or the
// disabled-for-future-loads message; a failure unchanged.
FixResult bootout_or_disable(std::string_view domain, std::string_view plist_path, bool as_admin);

// What the VPN tab asks the stop-all to stop.
struct StopAllRequest {
  std::vector<std::string> daemon_paths;  // launchd plists; "/LaunchDaemons/" ones need root
  std::vector<std::string> pids;
  std::vector<std::string> service_ids;   // connection services as scutil lists them
  std::optional<std::string> daemon_process_name;
};

// Stops every VPN connection service, launchd job and process (as the user
// first; what failed, and the daemons, in the one administrator batch that
// also carries the restore's root jobs), then restores the network.
// Answers {"stop": {ok, detail, disabled_only, services_disconnected,
// services_total}, "restore": [steps]}; logs "fix"/"stop_all_vpn", then
// "network"/"restore". Never fails.
Json stop_all_vpn_and_restore(const Platform& platform, const StopAllRequest& request);

inline constexpr std::string_view kUnloadedNow = "выгружен немедленно";
inline constexpr std::string_view kDisabledOnly =
    "отключён от будущей загрузки, но может оставаться активным до перезагрузки или "
    "официального удаления — macOS не даёт выгрузить этот демон немедленно";

// The fix catalogue: one targeted repair chosen by its id (compared byte for
// byte), with the argument checked where the fix needs one. Never fails as
// a command: a failed check, a failed tool, a refused password prompt and an
// unknown id all come back with ok false. Every call appends one
// "fix"/"apply" record to the action log.
FixResult apply_fix(const Platform& platform, std::string_view fix_id,
                    const std::optional<std::string>& arg);

// True for the site's base URL itself or followed by "/", "?" or "#": a
// plain prefix test would let "https://<host>.evil.example/" through.
bool is_site_url(std::string_view url, std::string_view base_url);

}  // namespace medic
