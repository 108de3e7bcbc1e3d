// Undoing the last repair: before every restore and stop-all the services'
// own settings are kept in undo.json beside the restore point, and a
// stop-all adds the launchd jobs it turned off. Undo puts the settings back
// as the user and turns those jobs on again. Removed routes, destroyed
// tunnels and reloaded packet-filter rules are not brought back.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "admin_batch.h"
#include "core/context.h"
#include "core/json.h"
#include "core/result.h"
#include "network_settings.h"
#include "root_record.h"

namespace medic {

// A launchd job a stop-all booted out or disabled. JSON keys "domain"
// ("system" or "gui/UID"), "label" ("" when the list has none), "plist",
// and for a system daemon "digest" (SHA-256 of its property list; "" when
// absent), which must match the root-owned record before root acts.
struct LaunchdJob {
  std::string domain, label, plist;
  std::string digest;

  Json to_json() const;
  bool operator==(const LaunchdJob&) const = default;
};

// JSON keys "saved_at", "before" ("restore" or "stop_all"), "settings",
// "launchd_jobs", "id", "tunnel_dns". Only a stop-all's record holds launchd jobs.
struct UndoRecord {
  std::string saved_at;  // RFC 3339, UTC
  std::string before;
  std::vector<ServiceSettings> settings;
  std::vector<LaunchdJob> launchd_jobs;
  // Fresh for every repair; the root-owned record names the one it belongs
  // to. "" in a file written before records had one.
  std::string id;
  // The DNS servers that went through a VPN's tunnel when the repair began:
  // a resolver bound to a utun, or an address inside a utun's own range.
  // Empty in a file written before records had it.
  std::vector<std::string> tunnel_dns;

  Json to_json() const;
};

// undo.json beside the restore point, or none without a home folder.
std::optional<std::string> undo_path(const Platform& platform);

// The services' settings as they are now, before the repair `before`.
UndoRecord undo_record_now(const Context& ctx, std::string_view before, const std::vector<std::string>& services);

// Replaces undo.json atomically: only the last repair can be undone.
Result<void> save_undo(const Context& ctx, const UndoRecord& record);

// Reads an undo file's text; none unless every key is there and valid.
std::optional<UndoRecord> parse_undo(std::string_view text);

// The undo file: none when there is none; a failure when it cannot be read.
Result<std::optional<UndoRecord>> load_undo(const Context& ctx);

// What undo will do as root for one system daemon of the undo file: only a
// daemon that the root-owned record lists under the same undo id, label,
// property list and digest, whose list passes the daemon check and still
// has that digest and label, is turned back to how it was before.
struct RootUndoItem {
  LaunchdJob job;
  // As root's record has them; none: the stop could not read it.
  std::optional<bool> loaded_before, enabled_before;
  // Set when root will not act on it, and why.
  std::optional<std::string> refused;
  // Set when undo leaves it off: it was off before (was_off_before), or how
  // it was could not be read (state_unknown); `code` says which.
  std::optional<std::string> left_alone;
  std::optional<Code> code;
  std::string shell;  // what root runs, when it runs

  // The item as load_undo names it: "kind" ("daemon"), "label", "plist",
  // "loaded_before", "enabled_before".
  Json to_json() const;
};
std::vector<RootUndoItem> root_undo_items(const Context& ctx, const UndoRecord& record);

// What undo will do as root for one resolver file a restore moved aside:
// only a file the root-owned record lists under the undo file's id, whose
// backup is where this program puts it and still has the recorded digest,
// goes back, and only while nothing is at its place in /etc/resolver.
struct ResolverUndoItem {
  RootResolverFile file;
  std::optional<std::string> refused;
  // Set when the same file is back there already.
  std::optional<std::string> left_alone;
  std::string shell;  // what root runs, when it runs

  // "kind" ("resolver_file"), "name".
  Json to_json() const;
};
std::vector<ResolverUndoItem> resolver_undo_items(const Context& ctx, const UndoRecord& record);

// What undo would run now, made from the undo file and the Mac as they
// are: the card shows it, and its token binds the run to it.
struct UndoPlan {
  // The settings put back as the user: every service's DNS, then its
  // proxies (in `jobs` instead on a standard account).
  std::vector<UserStep> settings;
  // The user's own launchd agents turned back on as the user.
  struct Agent {
    LaunchdJob job;
    std::string shell;
  };
  std::vector<Agent> agents;
  std::vector<RootUndoItem> daemons;
  std::vector<ResolverUndoItem> resolver_files;
  // The one batch: a standard account's settings, the daemons, the
  // resolver files, and the clearing of root's record once all went back.
  std::vector<AdminJob> jobs;
  bool standard_account = false;
  // What the batch puts back, for its password prompt.
  UndoParts parts;

  // The record and every step, each root job with its shell text, for the
  // token.
  Json canonical(const UndoRecord& record) const;
};
UndoPlan make_undo_plan(const Context& ctx, const UndoRecord& record);

// load_undo's answer: the record, with "root_items", the daemons undo
// will turn back on and the resolver files it puts back as root;
// "left_behind": per service, what undo would put back that looks like a
// VPN's leftover (`left_behind`); "left_off": the daemons undo leaves off
// because how they were could not be read ({"kind": "daemon", "label",
// "plist", "code": "state_unknown"}); and "token", the digest of the plan's
// canonical form, which undo_last_repair takes back.
Json undo_answer(const Context& ctx, const UndoRecord& record);

// What of a service's saved settings looks like a VPN left it: an enabled
// proxy on this Mac itself (127.0.0.1, ::1, localhost) and a DNS server of
// the record's tunnel_dns. JSON keys "service", "dns_servers", "proxies"
// ("web", "secure_web", "socks"); none when nothing does.
std::optional<Json> left_behind(const ServiceSettings& settings, const std::vector<std::string>& tunnel_dns);

// Of these DNS servers and those of the scutil --dns resolvers, the ones
// the resolvers bind to a utun, or that lie inside a utun's IPv4 range or
// are its peer (full ifconfig).
std::vector<std::string> tunnel_dns_servers(const std::vector<std::string>& servers, std::string_view scutil_dns,
                                            std::string_view ifconfig);

// A failed save of the undo file as a failed "undo_save" step of the
// repair, which still runs; none when it was saved.
std::optional<RestoreStep> undo_save_step(const Result<void>& saved);

inline constexpr std::string_view kNothingToUndo = "nothing to undo";

// Runs the undo plan: puts the settings back (a "dns_restore" and a
// "proxy_restore" step per service that still exists; in the batch on a
// standard account), turns each job back on ("job:LABEL"; system daemons
// as root behind one prompt, only as root_undo_items allows), puts back
// each resolver file resolver_undo_items allows ("resolver_back:NAME", in
// that batch), deletes root's record in the batch once all of those went
// back ("undo_record_clear"; record_kept otherwise, so undo can be tried
// again), and ends with the "not_brought_back" step that says what an undo
// cannot return. With `token`, a plan made now that differs runs nothing:
// the answer is the one plan_changed_step. Logs "network"/"undo_last_repair".
// The file goes when every step succeeded. Fails with kNothingToUndo without
// a file, or with why it cannot be read.
Result<std::vector<RestoreStep>> undo_last_repair(const Context& ctx,
                                                  const std::optional<std::string>& token = std::nullopt);

}  // namespace medic
