// The catalogue of VPN clients (vpn_clients.json, built into the program):
// the marks that tie a trace to the app it came from, and that app's own
// clean-up as its maker documents it. Facts with sources, no code.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"
#include "core/result.h"

namespace medic {

// A maker's documented way to clean up: "menu" (`text`, in English),
// "app" or "uninstaller" (`path`), or "command" (`command`, for the user to
// copy; never run).
struct OwnCleanup {
  std::string kind, text, path, command;
  bool operator==(const OwnCleanup&) const = default;
};

struct CatalogueExtension {
  std::string bundle_id;
  // "packet_tunnel", "app_proxy", "content_filter", "dns_proxy", or "" when
  // the maker does not say.
  std::string kind;
  bool operator==(const CatalogueExtension&) const = default;
};

struct VpnClient {
  std::string name;
  std::string category;  // "vpn", "corporate", "mesh" or "filter"
  std::vector<std::string> bundle_ids, processes, launchd_labels, nc_types, resolver_owners, pf_anchors,
      tunnel_ranges;
  std::vector<CatalogueExtension> extensions;
  // Programs others ship too (openvpn, wireguard-go): this client's only
  // beside a mark of its own.
  std::vector<std::string> generic_processes;
  std::vector<OwnCleanup> own_cleanup;

  // A content filter or DNS proxy rather than a tunnel: its category, or
  // an extension of that kind.
  bool filters() const;
};

struct VpnCatalogue {
  std::vector<VpnClient> clients;
};

// The catalogue's text read strictly: every client with a name and a known
// category, every mark a non-empty string with its source. A fault is
// named by where it is ("client 3 (Tailscale): marks.processes[1]: …").
Result<VpnCatalogue> parse_vpn_catalogue(std::string_view text);

// The built-in catalogue, read once; empty (and why, in `error`) if its
// text does not read, which the tests rule out.
const VpnCatalogue& vpn_catalogue(std::string* error = nullptr);

// What a trace shows of where it came from. Marks rank: a bundle id (an
// app's, an extension's, a connection's provider), then a process's
// name, then the app a program or bundle is ("WireGuard" for
// WireGuard.app, as the maker's documented app path names it), then a
// launchd label (the maker's own, or one in its app's bundle id's
// namespace), then a resolver file's owner comment.
struct TraceMarks {
  std::string bundle_id, process, app_name, launchd_label, owner_comment;
  bool operator==(const TraceMarks&) const = default;
};

// The provider's bundle id a VPN connection's kind names, from
// `scutil --nc list`: "VPN (com.wireguard.macos)"; "" for none.
std::string nc_provider(std::string_view kind);

// The client the strongest mark names; none when nothing in the catalogue
// does. A generic program alone names no client.
const VpnClient* client_of(const VpnCatalogue& catalogue, const TraceMarks& marks);

// The clients that ship this generic program (wireguard-go, openvpn), for
// a caller that has seen a mark of one's own on this Mac.
std::vector<const VpnClient*> generic_clients_of(const VpnCatalogue& catalogue, std::string_view process);

}  // namespace medic
