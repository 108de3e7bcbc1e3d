// The record of what undo may turn back as root. Root writes it, in the
// batch that changes those things, into a folder only root can write; undo
// trusts nothing else, and never the undo file in the user's folder alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "admin_batch.h"
#include "core/context.h"
#include "core/json.h"
#include "core/result.h"

namespace medic {

// A system daemon a stop-all turns off, as it was before. JSON keys
// "label", "plist", "digest" (SHA-256 of the property list's bytes),
// "loaded_before", "enabled_before" (null: launchd's answer could not be
// read, so how it was is not known).
struct RootDaemon {
  std::string label, plist, digest;
  std::optional<bool> loaded_before = false;
  std::optional<bool> enabled_before = false;

  Json to_json() const;
  bool operator==(const RootDaemon&) const = default;
};

// A per-domain DNS rule a restore moved out of /etc/resolver. JSON keys
// "name" (the file's), "backup" (where it went), "digest" (SHA-256 of its
// bytes).
struct RootResolverFile {
  std::string name, backup, digest;

  Json to_json() const;
  bool operator==(const RootResolverFile&) const = default;
};

// JSON keys "undo_id" (the id of the undo file's record it belongs to),
// "daemons", "resolver_files" (absent in a record written before there
// were any).
struct RootRecord {
  std::string undo_id;
  std::vector<RootDaemon> daemons;
  std::vector<RootResolverFile> resolver_files;

  bool empty() const { return daemons.empty() && resolver_files.empty(); }

  Json to_json() const;
  // None unless every key is there and valid.
  static std::optional<RootRecord> from_json(const Json& value);
};

// "/Library/Application Support/KorvelVPNMedic/undo-root.json" below the
// system root.
std::string root_record_path(const Platform& platform);

// Where a restore keeps the resolver files it moves: root's folder beside
// the record, one file per name and content ("NAME.DIGEST16").
std::string resolver_backup_path(const Platform& platform, std::string_view name, std::string_view digest);

// The daemon as it is now: the digest of its property list (read as a
// bounded state file) and whether launchd has it loaded and enabled. None
// when the list cannot be read. A launchctl read that fails, times out or
// is cut leaves that state unknown, never "on": `print` is loaded on
// success and not loaded only when launchd says it has no such service;
// `print-disabled` counts only when it ran through.
std::optional<RootDaemon> daemon_before(const Context& ctx, const std::string& label, const std::string& plist);

inline constexpr std::string_view kUndoRecordLabel = "Запись того, что может вернуть отмена";

// The root job ("undo_record") that writes the record: the folder made
// root's and closed to others, the file written beside it and renamed
// into place.
AdminJob write_root_record_job(const Platform& platform, const RootRecord& record);

// The root job ("undo_record_clear") that deletes the record once undo has
// used it.
AdminJob clear_root_record_job(const Platform& platform);

// The record, only when it and its folder are owned by root and writable by
// no one else, the folder's parent is root's and not writable by all, and
// the file is a regular file of at most 1 MiB; else why not.
Result<RootRecord> load_root_record(const Platform& platform);

// A launchd label as launchd writes them: reverse-DNS letters and digits.
bool launchd_label_ok(std::string_view label);

// A SHA-256 as lowercase hex.
bool digest_ok(std::string_view digest);

}  // namespace medic
