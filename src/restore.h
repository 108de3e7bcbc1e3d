// The network restore: DNS back to automatic (or to the restore point's),
// the root jobs in one batch (routes, interfaces, packet filter, an
// optional daemon), every proxy off (or the restore point's). Its plan is
// made first, without changing anything, so the window can show it; the
// stop-all runs the same plan around its own jobs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "admin_batch.h"
#include "core/context.h"
#include "network_settings.h"
#include "resolver_files.h"
#include "root_record.h"

namespace medic {

// True for "utun" followed by ASCII digits only: the one shape of name that
// enters the root batch.
bool is_utun_name(std::string_view name);

// The root jobs: move each resolver file a VPN client that is no longer
// running left in /etc/resolver into root's backup folder ("resolver:NAME";
// only a regular file with a name resolver_name_ok allows), restart
// mDNSResponder, delete both half-default routes,
// destroy every utun interface listed by ifconfig (macOS's own, and those
// named in `keep`, are left alone), flush and reload pf, and, when a name
// (not blank) is given, end every process whose program is called exactly
// that (the last piece of its path in `ps -axo pid=,comm=`). That job is
// refused, saying "no process named …", when none is.
// `found`, when given, receives the ids of the route jobs whose route the
// table lists now (the IPv4 pair is deleted either way); `moves`, root's
// record of each resolver file moved; `unread`, the listings that could not
// be read (unread_outputs), whose jobs the plan may lack.
std::vector<AdminJob> build_restore_admin_jobs(const Context& ctx,
                                               const std::optional<std::string>& daemon_name,
                                               const std::vector<std::string>& keep = {},
                                               std::vector<std::string>* found = nullptr,
                                               std::vector<RootResolverFile>* moves = nullptr,
                                               std::vector<std::string>* unread = nullptr);

// Root's text that moves the file `name` of `folder` (resolved, as
// resolver_folder gives it) to `moved.backup`: only while the folder is
// still that folder, the file a regular file with `moved.digest`, and root's
// record (at `record`) names that digest; a file gone already is done
// ("already gone"). It fails saying so otherwise.
std::string move_resolver_shell(const std::string& folder, const RootResolverFile& moved, const std::string& record);

// Explains failed utun destroys that a running VPN still holds.
void apply_utun_friendly_message(std::vector<RestoreStep>& steps);

// Counts a route deletion that found no such route, and a resolver file
// gone before root came to move it, as done ("already_gone"), keeping the
// tool's own text: the restore wanted them gone.
void apply_route_gone(std::vector<RestoreStep>& steps);

// What a restore will do, in its order: the user's DNS steps, the root jobs
// behind one password prompt, the user's proxy steps.
struct RestorePlan {
  std::vector<UserStep> before;
  std::vector<AdminJob> jobs;
  std::vector<UserStep> after;
  // The restore point being returned to shows a VPN at work.
  bool restore_point_vpn = false;
  // The route jobs whose route is there now.
  std::vector<std::string> routes_found;
  // A standard account: the network-settings steps run in the batch too.
  bool standard_account = false;
  // The restore point's settings being put back, by service.
  std::vector<ServiceSettings> restoring;
  // The resolver files root moves aside, for root's record of them, which
  // the run writes first in its batch.
  std::vector<RootResolverFile> resolver_moves;
  // The listings that could not be read: what depends on them may be
  // missing from the plan.
  std::vector<std::string> unread;

  // Everything the run would do, in order, for the plan's token.
  Json canonical() const;
  std::string token() const { return plan_token(canonical()); }
};

// Reads what the restore needs (services, interfaces, routes, the restore
// point) and changes nothing. Every service gets automatic DNS, one cache
// flush (after the batch when it moves resolver files), and every proxy off; with `to_restore_point` and a restore point
// holding settings, a service it lists gets its saved DNS, search domains
// and proxies back instead, and the utun interfaces it lists are left alone.
// On a standard account the user's steps join the batch: DNS first, the
// proxies last.
// `services` are the network services when the caller has listed them.
RestorePlan make_restore_plan(const Context& ctx, const std::optional<std::string>& daemon_name,
                              bool to_restore_point,
                              const std::optional<std::vector<std::string>>& services = std::nullopt);

// The plan as the window reads it: a bare array of {"id", "label",
// "as_root"}, in run order, with "target" (a service), "left_alone" (why a
// job will not run) and its "left_alone_code" ("system_tunnel",
// "in_restore_point", "refused"), and for route jobs "found", where they
// apply. A first "restore_point_vpn" entry warns when the restore point
// shows a VPN at work. A "dns_restore" or "proxy_restore" entry carries
// in "sets" the restore point's settings it puts back. An "undo_record"
// entry (root's record, which every repair batch writes first) stands
// before the root jobs, unless the caller writes the record itself
// (`record` false).
Json plan_json(const RestorePlan& plan, bool record = true);

// plan_restore's answer: {"steps": plan_json, "token": the plan's token,
// "standard_account", "unread"}.
Json plan_answer(const RestorePlan& plan);

// Appends the "network"/"restore" record for the steps.
void log_restore(const Context& ctx, const std::vector<RestoreStep>& steps);

// The whole restore: the undo file, then the plan, one log record. Never
// fails; every problem is reported in its step. With `plan_token`, the plan
// made now must have that token, else nothing runs and the answer is the
// one plan_changed_step.
std::vector<RestoreStep> restore_network(const Context& ctx, const std::optional<std::string>& daemon_name,
                                         bool to_restore_point = false,
                                         const std::optional<std::string>& plan_token = std::nullopt);

}  // namespace medic
