#include "root_record.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "core/paths.h"
#include "core/process.h"
#include "core/sha256.h"
#include "core/text.h"
#include "fixes.h"
#include "tools/launchctl.h"

namespace medic {
namespace {

constexpr std::string_view kFolder = "/Library/Application Support/KorvelVPNMedic";
constexpr std::string_view kFile = "undo-root.json";

// Owned by root and writable by nobody else (`others_only`: by all only).
std::optional<std::string> not_roots(const std::string& path, bool others_only = false) {
  struct stat info{};
  if (::lstat(path.c_str(), &info) != 0) return path + ": " + os_error_text(errno);
  if (!S_ISDIR(info.st_mode)) return path + ": not a folder";
  if (info.st_uid != 0) return path + ": not owned by root";
  if (info.st_mode & (others_only ? S_IWOTH : (S_IWGRP | S_IWOTH))) return path + ": writable by others";
  return std::nullopt;
}

}  // namespace

bool digest_ok(std::string_view digest) {
  if (digest.size() != 64) return false;
  for (char c : digest) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

bool launchd_label_ok(std::string_view label) {
  if (label.empty() || label.front() == '-') return false;
  for (char c : label) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!plain && c != '.' && c != '-' && c != '_') return false;
  }
  return true;
}

Json RootDaemon::to_json() const {
  Json out = Json::object();
  out["label"] = label;
  out["plist"] = plist;
  out["digest"] = digest;
  out["loaded_before"] = loaded_before ? Json(*loaded_before) : Json(nullptr);
  out["enabled_before"] = enabled_before ? Json(*enabled_before) : Json(nullptr);
  return out;
}

Json RootResolverFile::to_json() const { return {{"name", name}, {"backup", backup}, {"digest", digest}}; }

Json RootRecord::to_json() const {
  Json out = Json::object();
  out["undo_id"] = undo_id;
  out["daemons"] = json_array(daemons);
  out["resolver_files"] = json_array(resolver_files);
  return out;
}

std::optional<RootRecord> RootRecord::from_json(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  auto id = value.find("undo_id"), daemons = value.find("daemons");
  if (id == value.end() || !id->is_string() || daemons == value.end() || !daemons->is_array()) return std::nullopt;
  RootRecord record{id->get<std::string>(), {}};
  for (const Json& item : *daemons) {
    if (!item.is_object()) return std::nullopt;
    RootDaemon d;
    for (auto [key, member] : {std::pair{"label", &d.label}, {"plist", &d.plist}, {"digest", &d.digest}}) {
      auto it = item.find(key);
      if (it == item.end() || !it->is_string()) return std::nullopt;
      *member = it->get<std::string>();
    }
    for (auto [key, member] : {std::pair{"loaded_before", &d.loaded_before}, {"enabled_before", &d.enabled_before}}) {
      auto it = item.find(key);
      if (it == item.end() || !(it->is_boolean() || it->is_null())) return std::nullopt;
      *member = it->is_null() ? std::nullopt : std::optional<bool>(it->get<bool>());
    }
    if (!launchd_label_ok(d.label) || d.plist.empty() || !digest_ok(d.digest)) return std::nullopt;
    record.daemons.push_back(std::move(d));
  }
  if (auto files = value.find("resolver_files"); files != value.end()) {
    if (!files->is_array()) return std::nullopt;
    for (const Json& item : *files) {
      if (!item.is_object()) return std::nullopt;
      RootResolverFile f;
      for (auto [key, member] : {std::pair{"name", &f.name}, {"backup", &f.backup}, {"digest", &f.digest}}) {
        auto it = item.find(key);
        if (it == item.end() || !it->is_string()) return std::nullopt;
        *member = it->get<std::string>();
      }
      if (f.name.empty() || f.backup.empty() || !digest_ok(f.digest)) return std::nullopt;
      record.resolver_files.push_back(std::move(f));
    }
  }
  return record;
}

std::string root_record_path(const Platform& platform) {
  return join_path(platform.system_path(kFolder), kFile);
}

std::string resolver_backup_path(const Platform& platform, std::string_view name, std::string_view digest) {
  return join_path(join_path(platform.system_path(kFolder), "resolver-backup"),
                   std::string(name) + "." + std::string(digest.substr(0, 16)));
}

std::optional<RootDaemon> daemon_before(const Context& ctx, const std::string& label, const std::string& plist) {
  Result<StateFile> file = read_state_file(plist);
  if (!file) return std::nullopt;
  RootDaemon d{label, plist, sha256_hex(file->text)};
  const std::vector<RunRequest> reads = {
      read_only(ctx.platform, "launchctl", {"print", "system/" + label}),
      read_only(ctx.platform, "launchctl", {"print-disabled", "system"}),
  };
  std::vector<RunResult> r = ctx.runner.run_many(reads, ctx.platform.jobs);
  const bool ran = r[0].started && !r[0].timed_out && r[0].signal == 0;
  if (r[0].succeeded() && !r[0].out_cut) {
    d.loaded_before = true;
  } else if (ran && r[0].exit_status == kLaunchctlNoSuchService) {
    d.loaded_before = false;
  } else {
    d.loaded_before = std::nullopt;
  }
  if (r[1].succeeded() && !r[1].out_cut) {
    const std::vector<std::string> disabled = parse_print_disabled(stdout_text(r[1]));
    d.enabled_before = std::find(disabled.begin(), disabled.end(), label) == disabled.end();
  } else {
    d.enabled_before = std::nullopt;
  }
  return d;
}

AdminJob write_root_record_job(const Platform& platform, const RootRecord& record) {
  const std::string folder = platform.system_path(kFolder);
  const std::string file = join_path(folder, kFile);
  // A link planted where the folder goes is removed, never followed; the
  // folder is root's and closed to others before anything is written in it.
  const std::string shell =
      "d=" + shell_single_quote(folder) + "; f=" + shell_single_quote(file) + "; t=\"$f.new\"; { [ ! -L \"$d\" ] || " +
      tool_path("rm") + " -f \"$d\"; } && " + tool_path("mkdir") + " -p \"$d\" && " + tool_path("chown") +
      " 0:0 \"$d\" && " + tool_path("chmod") + " 755 \"$d\" && " + tool_path("rm") + " -f \"$t\" && printf '%s' " +
      shell_single_quote(to_text(record.to_json())) + " > \"$t\" && " + tool_path("chmod") + " 644 \"$t\" && " +
      tool_path("mv") + " -f \"$t\" \"$f\"";
  return {"undo_record", std::string(kUndoRecordLabel), shell};
}

AdminJob clear_root_record_job(const Platform& platform) {
  return {"undo_record_clear", "Удаление использованной записи для отмены",
          tool_path("rm") + " -f " + shell_single_quote(root_record_path(platform))};
}

Result<RootRecord> load_root_record(const Platform& platform) {
  const std::string folder = platform.system_path(kFolder);
  const std::string parent = folder.substr(0, folder.rfind('/'));
  if (std::optional<std::string> why = not_roots(parent, true)) return Failure{*why};
  if (std::optional<std::string> why = not_roots(folder)) return Failure{*why};
  const std::string path = join_path(folder, kFile);
  Result<StateFile> file = read_state_file(path);
  if (!file) return Failure{path + ": " + file.error()};
  if (file->owner != 0) return Failure{path + ": not owned by root"};
  if (file->mode & (S_IWGRP | S_IWOTH)) return Failure{path + ": writable by others"};
  Result<Json> parsed = parse_json(file->text);
  std::optional<RootRecord> record = parsed ? RootRecord::from_json(*parsed) : std::nullopt;
  if (!record) return Failure{path + ": not a valid record"};
  return *record;
}

}  // namespace medic
