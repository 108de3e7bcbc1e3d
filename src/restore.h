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

// The one shell script of a batch: per job a begin marker, the job's text
// with its standard error joined to its output, and an end marker with its
// exit status; then "true".
std::string batch_script(const std::vector<AdminJob>& jobs);

// One step per job, in job order, read from the batch's output (carriage
// returns count as line feeds). A job whose markers are missing or out of
// order fails with kMarkerNotFound; the others are judged by their own.
std::vector<RestoreStep> read_batch_output(const std::vector<AdminJob>& jobs, std::string_view output);

// Runs every job in one root shell behind one password prompt (none when
// there are no jobs). A refused prompt fails every job with kAuthFailedPrefix
// followed by osascript's error text. No time limit: the prompt may wait.
std::vector<RestoreStep> run_admin_batch(std::vector<AdminJob> jobs);

// Runs one tool as the user, like run_capture; detail "ok" when empty.
RestoreStep step(std::string id, std::string label, std::string_view program,
                 const std::vector<std::string>& args);

// DNS back to automatic on every service, then one DNS cache flush.
std::vector<RestoreStep> dns_reset_steps(const std::vector<std::string>& services);

// The root jobs: restart mDNSResponder, delete both half-default routes,
// destroy every utun listed by ifconfig, flush and reload pf, and kill the
// named daemon when a name (not blank) is given.
std::vector<AdminJob> build_restore_admin_jobs(const Platform& platform,
                                               const std::optional<std::string>& daemon_name);

// Explains failed utun destroys that a running VPN still holds.
void apply_utun_friendly_message(std::vector<RestoreStep>& steps);

// Every proxy of every service switched off, one step per service.
std::vector<RestoreStep> proxy_reset_steps(const std::vector<std::string>& services);

// Appends the "network"/"restore" record for the steps.
void log_restore(const Platform& platform, const std::vector<RestoreStep>& steps);

// The whole restore: user DNS steps, one batch, user proxy steps, one log
// record. Never fails; every problem is reported in its step.
std::vector<RestoreStep> restore_network(const Platform& platform,
                                         const std::optional<std::string>& daemon_name);

}  // namespace medic
