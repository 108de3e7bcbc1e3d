// The network restore, and the administrator batch it shares with the
// stop-all: many root jobs behind one password prompt, each job's outcome
// read back from marker lines in the combined output.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/platform.h"

namespace medic {

// One fragment of an administrator batch; `id` is unique within the batch.
struct AdminJob {
  std::string id;
  std::string label;  // Russian, shown to the user
  std::string shell;  // run as root
  // Set when the program's own check refused the target before the prompt:
  // the job is left out of the script and its step fails with this text.
  std::optional<std::string> refused;
};

// The result of one restore step or batch job. JSON keys id, label, ok, detail.
struct RestoreStep {
  std::string id;
  std::string label;
  bool ok = false;
  std::string detail;  // never empty: "ok" when the tool printed nothing

  Json to_json() const;
  bool operator==(const RestoreStep&) const = default;
};

inline constexpr std::string_view kAuthFailedPrefix = "admin authorization failed/cancelled: ";
inline constexpr std::string_view kMarkerNotFound = "marker not found in admin script output";
inline constexpr std::string_view kNulRefused = "refused: the job's text holds a NUL byte";

// A fresh random token for one batch's markers: a job's output cannot
// forge a marker it does not know.
std::string batch_token();

// The one shell script of a batch: per job (its index in `jobs`) a begin
// marker, the job's text with its standard error joined to its output, and
// an end marker with its exit status; then "true". Markers are printed with
// printf, so nothing in them is interpreted.
std::string batch_script(const std::vector<AdminJob>& jobs, std::string_view token);

// One step per job, in job order, read from the batch's output (carriage
// returns count as line feeds). Each job's markers are looked for after the
// previous job's end marker. A job whose markers are missing fails with
// kMarkerNotFound; the others are judged by their own.
std::vector<RestoreStep> read_batch_output(const std::vector<AdminJob>& jobs, std::string_view output,
                                           std::string_view token);

// Runs every job in one root shell behind one password prompt (none when no
// job is left to run). A job refused before the prompt (its `refused`, or a
// NUL byte in its text) fails with that reason and is not run. A refused
// prompt fails every other job with kAuthFailedPrefix followed by
// osascript's error text. No time limit: the prompt may wait.
std::vector<RestoreStep> run_admin_batch(std::vector<AdminJob> jobs);

// Runs one tool as the user, like run_capture with the repair time limit;
// detail "ok" when empty.
RestoreStep step(const Platform& platform, std::string id, std::string label,
                 std::string_view program, const std::vector<std::string>& args);

// DNS back to automatic on every service, then one DNS cache flush.
std::vector<RestoreStep> dns_reset_steps(const Platform& platform,
                                         const std::vector<std::string>& services);

// True for "utun" followed by ASCII digits only: the one shape of name that
// enters the root batch.
bool is_utun_name(std::string_view name);

// The root jobs: restart mDNSResponder, delete both half-default routes,
// destroy every utun interface listed by ifconfig, flush and reload pf, and,
// when a name (not blank) is given, end every process whose program is
// called exactly that (the last piece of its path in `ps -axo pid=,comm=`).
// That job is refused, saying "no process named …", when none is.
std::vector<AdminJob> build_restore_admin_jobs(const Platform& platform,
                                               const std::optional<std::string>& daemon_name);

// Explains failed utun destroys that a running VPN still holds.
void apply_utun_friendly_message(std::vector<RestoreStep>& steps);

// Every proxy of every service switched off, one step per service.
std::vector<RestoreStep> proxy_reset_steps(const Platform& platform,
                                           const std::vector<std::string>& services);

// Appends the "network"/"restore" record for the steps.
void log_restore(const Platform& platform, const std::vector<RestoreStep>& steps);

// The whole restore: user DNS steps, one batch, user proxy steps, one log
// record. Never fails; every problem is reported in its step.
std::vector<RestoreStep> restore_network(const Platform& platform,
                                         const std::optional<std::string>& daemon_name);

}  // namespace medic
