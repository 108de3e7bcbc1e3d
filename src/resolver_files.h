// The per-domain DNS rules of /etc/resolver: macOS sends the lookups of a
// domain to the servers the file of that name gives. VPN clients write
// them; so do developers' own tools. Part of the network probe.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/platform.h"

namespace medic {

struct ResolverFile {
  std::string name;  // the file's name: the domain it routes
  std::vector<std::string> nameservers;
  std::optional<int> port;
  std::string domain;               // its own "domain" line; "" without one
  std::vector<std::string> search;  // "search" domains, each bare host name gets them
  // The program a first-line comment "# Added by NAME" names.
  std::optional<std::string> added_by;
  // The VPN app of the catalogue that comment names; none when none does.
  std::optional<std::string> app;
  // Written by a VPN client that is not running now.
  bool leftover = false;
  bool symlink = false;  // listed, never read through, never removed
  // Why it could not be read; none when it was.
  std::optional<std::string> unreadable;
  // SHA-256 of the bytes read, for a root job to check it acts on the same
  // file; "" when it was not read. Not in the JSON.
  std::string digest;

  // Keys name, nameservers, port, search, added_by, leftover, domain,
  // symlink, unreadable, vpn_app (null when none).
  Json to_json() const;
  bool operator==(const ResolverFile&) const = default;
};

// One file's text, as macOS reads it: "nameserver", "port", "domain" and
// "search" lines; "#" starts a comment.
ResolverFile parse_resolver_file(std::string name, std::string_view text);

// Whether a file of that owner is left behind, with these programs
// running: its owner comment names a client of the VPN catalogue none of
// whose programs runs.
bool resolver_leftover(const std::optional<std::string>& added_by, const std::set<std::string>& running);

// /etc/resolver below the system root with every link resolved, as root
// acts on it (/private/etc/resolver on a Mac); none without that folder.
std::optional<std::string> resolver_folder(const Platform& platform);

// A file name root may act on: a domain's letters, digits, '.', '-', '_',
// neither starting with '.' or '-' nor longer than a domain.
bool resolver_name_ok(std::string_view name);

// Every entry directly in /etc/resolver (through the system root), by name;
// none when the folder is not there. Regular files are read bounded and
// without blocking; a symbolic link is listed, not followed.
std::vector<ResolverFile> read_resolver_files(const Platform& platform, const std::set<std::string>& running);

}  // namespace medic
