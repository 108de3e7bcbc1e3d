// Stopping every VPN and restoring the network: connection services, launchd
// agents and daemons, processes, as the user where that suffices and in the
// restore's one administrator batch otherwise; then the whole restore.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "admin_batch.h"
#include "core/context.h"
#include "core/json.h"
#include "restore.h"
#include "root_record.h"
#include "undo.h"

namespace medic {

// What the VPN tab asks the stop-all to stop.
struct StopAllRequest {
  std::vector<std::string> daemon_paths;  // launchd plists; daemons (names_a_daemon) need root
  std::vector<std::string> pids;
  std::vector<std::string> service_ids;   // connection services as scutil lists them
  std::optional<std::string> daemon_process_name;
  // Beside `pids`, the program the window showed for each: a pid is
  // signalled only while it still runs that program. Empty: pids alone.
  std::vector<std::string> pid_programs = {};
  // The token of the plan the user confirmed: the run must be that plan.
  std::optional<std::string> plan_token = std::nullopt;
};

// Everything a stop-all will do, read before anything changes: the plan
// the user confirms and the run it binds.
struct StopAllPlan {
  struct Service {
    std::string id;
    std::optional<bool> listed;  // by scutil --nc list now; none: the list could not be read
    bool refused = false;        // not an id scutil may be given (service_id_ok)
  };
  struct Agent {
    std::string path, name, shell;  // the bootout-or-disable text, run as the user
    std::optional<std::string> label;
  };
  struct Process {
    std::string pid;
    std::optional<std::string> shown;    // the program the window showed
    std::optional<std::string> command;  // what the pid runs now; none: it has ended
  };
  std::vector<Service> services;
  std::vector<Agent> agents;
  std::vector<Process> processes;     // the valid process ids, in order
  std::vector<AdminJob> daemon_jobs;  // one per daemon, refused before the prompt where it fails its check
  std::vector<LaunchdJob> daemons;    // beside daemon_jobs
  // The daemons as they were, for the root-owned record (its undo id is
  // set by the run).
  RootRecord record;
  RestorePlan restore;

  Json canonical() const;
  std::string token() const { return plan_token(canonical()); }
};

StopAllPlan make_stop_all_plan(const Context& ctx, const StopAllRequest& request,
                               const std::vector<std::string>& services);

// plan_stop_all's answer: {"steps", "token", "standard_account"}: the stop
// entries ("service:ID", "agent:NAME", "pid:PID" with its "program",
// "daemon:NAME", "undo_record"), then the restore's.
Json plan_answer(const StopAllPlan& plan);

// What the user's own rights achieved, and what is left for root.
struct UserStopPhase {
  int services_by_user = 0;
  std::vector<std::string> services_left;  // to stop in the batch
  int agents_total = 0, agents_unloaded = 0;
  std::vector<LaunchdJob> agents_off;      // booted out or disabled: undo turns them on
  std::vector<std::string> agents_failed;  // their file names
  int killed_by_user = 0;
  int processes_asked = 0;  // the valid process IDs among those asked for
  struct Process {
    std::string pid, command;  // the command read before the prompt
  };
  std::vector<Process> processes_left;  // another user's: to end in the batch
  std::vector<std::string> processes_failed;  // pids not signalled or not ended
  std::vector<std::string> services_failed;   // not stopped, and the list could not say whether they exist
};

// Services, agents and processes, as the user. A process goes to root only
// when the user's kill said "Operation not permitted", a service only when
// macOS lists it now; agents are not retried.
UserStopPhase stop_as_user(const Context& ctx, const StopAllPlan& plan);

// The stop jobs of the batch, in this order: every daemon (refused before the
// prompt when it fails its check), every process left, every service left.
std::vector<AdminJob> stop_jobs(const StopAllPlan& plan, const UserStopPhase& user);

// The stop phase judged from its jobs' steps: the counts, the summary line
// and the daemons that could only be disabled.
struct StopSummary {
  bool ok = false;
  std::string detail;
  std::vector<std::string> disabled_only;
  int services_disconnected = 0, services_total = 0;
  int admin_ok = 0, admin_total = 0;
  int processes_stopped = 0, processes_total = 0;
  int agents_stopped = 0, agents_total = 0;
  int daemons_stopped = 0, daemons_total = 0;
  std::vector<std::string> failed;      // the labels of what could not be stopped
  std::vector<std::string> failed_ids;  // their step ids: daemon:, pid:, service:, agent:NAME
  // The password prompt was cancelled: nothing that needs root ran.
  bool cancelled = false;
  // The confirmed plan was no longer what would run: nothing ran.
  bool plan_changed = false;

  // The stop-all answer's "stop": ok, detail, disabled_only,
  // services_disconnected, services_total, cancelled, then the counts,
  // failed and failed_ids, and "plan_changed": true when nothing ran.
  Json to_json() const;
};
StopSummary summarize_stop(const StopAllRequest& request, const UserStopPhase& user,
                           const std::vector<RestoreStep>& stop_steps);

// Appends the "fix"/"stop_all_vpn" record.
void log_stop(const Context& ctx, const StopAllRequest& request, const UserStopPhase& user,
              const StopSummary& summary);

// Stops every VPN connection service, launchd job and process (as the user
// first; what failed, and the daemons, in the one administrator batch that
// also carries the restore's root jobs), then restores the network.
// Saves the undo file first and adds the launchd jobs it turned off; root
// writes what undo may turn back on into its own record, in the batch.
// With a plan token, a plan made now that differs runs nothing: the stop
// says "plan_changed" and the restore is the one plan_changed_step.
// Answers {"stop": {ok, detail, disabled_only, services_disconnected,
// services_total, cancelled, processes_stopped, processes_total,
// agents_stopped, agents_total, daemons_stopped, daemons_total, failed,
// failed_ids},
// "restore": [steps]}; logs "fix"/"stop_all_vpn", then "network"/"restore".
// Never fails.
Json stop_all_vpn_and_restore(const Context& ctx, const StopAllRequest& request);

}  // namespace medic
