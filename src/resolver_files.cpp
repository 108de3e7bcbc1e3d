#include "resolver_files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include <algorithm>
#include <charconv>

#include "core/paths.h"
#include "core/sha256.h"
#include "vpn_clients.h"
#include "core/text.h"

namespace medic {
namespace {

// More files than any Mac has there: a folder flooded by something else
// is not read to its end.
constexpr size_t kMaxResolverFiles = 256;

Json optional_text(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

}  // namespace

Json ResolverFile::to_json() const {
  Json out = Json::object();
  out["name"] = name;
  out["nameservers"] = string_array(nameservers);
  out["port"] = port ? Json(*port) : Json(nullptr);
  out["search"] = string_array(search);
  out["added_by"] = optional_text(added_by);
  out["leftover"] = leftover;
  out["domain"] = domain.empty() ? Json(nullptr) : Json(domain);
  out["symlink"] = symlink;
  out["unreadable"] = optional_text(unreadable);
  out["vpn_app"] = optional_text(app);
  return out;
}

ResolverFile parse_resolver_file(std::string name, std::string_view text) {
  ResolverFile file;
  file.name = std::move(name);
  bool first = true;
  for (const std::string& raw : split_lines(text)) {
    std::string_view line = trim(raw);
    if (first && starts_with(line, "#")) {
      std::string_view comment = trim(line.substr(1));
      if (starts_with(comment, "Added by ")) {
        std::string_view owner = trim(comment.substr(9));
        if (!owner.empty()) file.added_by = std::string(owner);
      }
    }
    if (!line.empty()) first = false;
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = trim(line.substr(0, hash));
    std::vector<std::string> parts = words(line);
    if (parts.size() < 2) continue;
    const std::string& key = parts[0];
    // Older writers put several servers on one line.
    if (key == "nameserver") file.nameservers.insert(file.nameservers.end(), parts.begin() + 1, parts.end());
    if (key == "search") file.search.insert(file.search.end(), parts.begin() + 1, parts.end());
    if (key == "domain") file.domain = parts[1];
    if (key == "port") {
      int port = 0;
      auto [end, error] = std::from_chars(parts[1].data(), parts[1].data() + parts[1].size(), port);
      if (error == std::errc() && end == parts[1].data() + parts[1].size() && port > 0 && port < 65536) file.port = port;
    }
  }
  return file;
}

bool resolver_leftover(const std::optional<std::string>& added_by, const std::set<std::string>& running) {
  if (!added_by) return false;
  const VpnClient* client = client_of(vpn_catalogue(), {"", "", "", "", *added_by});
  if (!client) return false;
  return std::none_of(client->processes.begin(), client->processes.end(),
                      [&](const std::string& process) { return running.count(process) > 0; });
}

std::optional<std::string> resolver_folder(const Platform& platform) {
  char resolved[PATH_MAX];
  if (!::realpath(platform.system_path("/etc/resolver").c_str(), resolved)) return std::nullopt;
  return std::string(resolved);
}

bool resolver_name_ok(std::string_view name) {
  if (name.empty() || name.size() > 253 || name.front() == '.' || name.front() == '-') return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
           c == '_';
  });
}

std::vector<ResolverFile> read_resolver_files(const Platform& platform, const std::set<std::string>& running) {
  const std::string folder = platform.system_path("/etc/resolver");
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name == "." || name == ".." || names.size() == kMaxResolverFiles) continue;
      names.push_back(name);
    }
    ::closedir(dir);
  }
  std::sort(names.begin(), names.end());
  std::vector<ResolverFile> files;
  for (const std::string& name : names) {
    const std::string path = join_path(folder, name);
    struct stat info{};
    if (::lstat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) continue;
    if (S_ISLNK(info.st_mode)) {
      ResolverFile link;
      link.name = name;
      link.symlink = true;
      files.push_back(std::move(link));
      continue;
    }
    Result<StateFile> read = read_state_file(path);
    if (!read) {
      ResolverFile unread;
      unread.name = name;
      unread.unreadable = read.error();
      files.push_back(std::move(unread));
      continue;
    }
    ResolverFile file = parse_resolver_file(name, decode_utf8(read->text));
    file.digest = sha256_hex(read->text);
    file.leftover = resolver_leftover(file.added_by, running);
    if (file.added_by) {
      if (const VpnClient* client = client_of(vpn_catalogue(), {"", "", "", "", *file.added_by})) file.app = client->name;
    }
    files.push_back(std::move(file));
  }
  return files;
}

}  // namespace medic
