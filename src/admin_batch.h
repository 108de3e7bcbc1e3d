// The administrator batch: any number of root jobs behind one password
// prompt, each job's outcome read back from marker lines in the combined
// output; the step records it and the repairs report; and the repairs'
// steps that run as the user.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/context.h"
#include "core/json.h"
#include "fixes.h"

namespace medic {

// One fragment of an administrator batch; `id` is unique within the batch.
struct AdminJob {
  std::string id;
  std::string label;  // Russian, shown to the user
  std::string shell;  // run as root
  // Set when the program's own check refused the target before the prompt:
  // the job is left out of the script and its step fails with this text.
  std::optional<std::string> refused;
  // Set when the program found that the target needs nothing after all: the
  // job is left out of the script and its step succeeds with this text.
  std::optional<std::string> left_alone;
  // Why it was left alone or refused, as a code the window words itself
  // (system_tunnel, in_restore_point, no_such_process); its step's
  // detail_code.
  std::optional<Code> reason_code;
  // Its shell text is one of the program's own, whose exit statuses
  // (own_status) say how it ended.
  bool own_statuses = false;
  // What it acts on (an interface, a process, a service, a launchd job):
  // its step's target.
  std::optional<std::string> target;
  // It runs only when every job before it in the script succeeded (for a
  // text of the program's own, by own_status); otherwise its text is
  // skipped and it ends with kExitKept (ok, record_kept). Such a job's text
  // is the program's own.
  bool after_all_ok = false;

  bool operator==(const AdminJob&) const = default;
};

// The result of one restore step or batch job. JSON keys id, label, ok, detail.
struct RestoreStep {
  std::string id;
  std::string label;
  bool ok = false;
  std::string detail;  // never empty: "ok" when the tool printed nothing
  // Why it went as it did, as a code the window words in its own language.
  // JSON key "detail_code", present only when set.
  std::optional<Code> detail_code;
  // What the step acts on, when it names one: the network service of the
  // DNS and proxy steps. JSON key "target", present only when set.
  std::optional<std::string> target;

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
// printf, so nothing in them is interpreted. The script notes whether a job
// failed, for the jobs that run only after_all_ok.
std::string batch_script(const std::vector<AdminJob>& jobs, std::string_view token);

// One step per job, in job order, read from the batch's output (carriage
// returns count as line feeds). Each job's markers are looked for after the
// previous job's end marker. A job whose markers are missing fails with
// kMarkerNotFound; the others are judged by their own, a job with
// own_statuses by own_status too.
std::vector<RestoreStep> read_batch_output(const std::vector<AdminJob>& jobs, std::string_view output,
                                           std::string_view token);

// Runs every job in one root shell behind one password prompt (none when no
// job is left to run). A job refused before the prompt (its `refused`, or a
// NUL byte in its text) fails with that reason and is not run. A refused
// prompt fails every other job with kAuthFailedPrefix followed by
// osascript's error text, and a cancelled one also with the code
// prompt_cancelled. The prompt says what it is for (`purpose`, and an
// undo's `parts`). No time limit: the prompt may wait.
std::vector<RestoreStep> run_admin_batch(const Context& ctx, std::vector<AdminJob> jobs, AdminPurpose purpose,
                                         UndoParts parts = {});

// One step run as the user.
struct UserStep {
  std::string id, label;
  std::optional<std::string> target;
  std::string program;
  std::vector<std::string> args;
};

// The step as a job of the administrator batch, for an account that may
// not change network settings itself: the same id, label and target; the
// program by its path and every argument single-quoted ("sh -c TEXT" runs
// TEXT in a subshell).
AdminJob as_admin_job(const UserStep& step);

// Whether this is a standard account, not an administrator's: asked of
// `dsmemberutil checkmembership -U NAME -G admin` before any prompt. An
// answer that does not say so (or no answer) counts as an administrator's.
bool standard_account(const Context& ctx);

// Entries of a plan's canonical form, from which its token is made:
// ["user", id, program, args…], ["root", id, shell], ["left_alone", id,
// why], ["refused", id, why].
Json canonical(const UserStep& step);
Json canonical(const AdminJob& job);

// The SHA-256, as hex, of the canonical form's compact JSON text.
std::string plan_token(const Json& canonical_form);

// The one step a repair answers when the plan it was confirmed with is no
// longer what it would run: nothing ran. Id "plan_changed", its code too.
RestoreStep plan_changed_step();

// Runs the steps as the user, in order, each like run_capture with the
// repair time limit; a detail "ok" when the tool printed nothing.
std::vector<RestoreStep> run_user_steps(const Context& ctx, const std::vector<UserStep>& steps);

// The steps as the action log keeps them: without their labels.
Json logged_steps(const std::vector<RestoreStep>& steps);

// Whether any step failed because the password prompt was cancelled.
bool any_prompt_cancelled(const std::vector<RestoreStep>& steps);

}  // namespace medic
