// The network restore: DNS back to automatic, the root jobs in one batch
// (routes, interfaces, packet filter, an optional daemon), every proxy off.
// The stop-all reuses its plan around its own jobs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "admin_batch.h"
#include "core/context.h"

namespace medic {

// Runs one tool as the user, like run_capture with the repair time limit;
// detail "ok" when empty.
RestoreStep step(const Context& ctx, std::string id, std::string label,
                 std::string_view program, const std::vector<std::string>& args);

// DNS back to automatic on every service, then one DNS cache flush.
std::vector<RestoreStep> dns_reset_steps(const Context& ctx,
                                         const std::vector<std::string>& services);

// True for "utun" followed by ASCII digits only: the one shape of name that
// enters the root batch.
bool is_utun_name(std::string_view name);

// The root jobs: restart mDNSResponder, delete both half-default routes,
// destroy every utun interface listed by ifconfig, flush and reload pf, and,
// when a name (not blank) is given, end every process whose program is
// called exactly that (the last piece of its path in `ps -axo pid=,comm=`).
// That job is refused, saying "no process named …", when none is.
std::vector<AdminJob> build_restore_admin_jobs(const Context& ctx,
                                               const std::optional<std::string>& daemon_name);

// Explains failed utun destroys that a running VPN still holds.
void apply_utun_friendly_message(std::vector<RestoreStep>& steps);

// Every proxy of every service switched off, one step per service.
std::vector<RestoreStep> proxy_reset_steps(const Context& ctx,
                                           const std::vector<std::string>& services);

// Appends the "network"/"restore" record for the steps.
void log_restore(const Context& ctx, const std::vector<RestoreStep>& steps);

// The whole restore: user DNS steps, one batch, user proxy steps, one log
// record. Never fails; every problem is reported in its step.
std::vector<RestoreStep> restore_network(const Context& ctx,
                                         const std::optional<std::string>& daemon_name);

}  // namespace medic
