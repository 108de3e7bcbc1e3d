#include "vpn_clients.h"

#include <algorithm>
#include <span>

#include "core/text.h"

namespace medic {

// The text of vpn_clients.json, built into the program (gen/vpn_clients_text.cpp).
extern const std::string_view kVpnCatalogueText;

namespace {

constexpr std::string_view kCategories[] = {"vpn", "corporate", "mesh", "filter"};
constexpr std::string_view kExtensionKinds[] = {"packet_tunnel", "app_proxy", "content_filter", "dns_proxy"};
constexpr std::string_view kCleanupKinds[] = {"menu", "app", "uninstaller", "command"};

// Whether a path piece of the text is a whole commit id: 40 hex digits.
bool names_a_revision(std::string_view text) {
  size_t run = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    const char c = i < text.size() ? text[i] : '/';
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    if (hex) {
      ++run;
      continue;
    }
    if (run == 40 && c == '/' && i >= 41 && text[i - 41] == '/') return true;
    run = 0;
  }
  return false;
}

bool one_of(std::string_view value, std::span<const std::string_view> allowed) {
  return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

// Reads one client, naming the first fault by its place.
class ClientReader {
 public:
  explicit ClientReader(std::string where) : where_(std::move(where)) {}

  std::optional<std::string> fault;

  std::string text(const Json& object, const char* key, const std::string& place, bool required = true) {
    auto it = object.find(key);
    if (it == object.end()) {
      if (required) fail(place + "." + key + ": missing");
      return "";
    }
    if (!it->is_string() || it->get<std::string>().empty()) {
      fail(place + "." + key + ": not a non-empty string");
      return "";
    }
    return it->get<std::string>();
  }

  // A list of {"value", "source", …} items; `each` reads what else they hold.
  template <typename Each>
  void items(const Json& object, const char* key, const std::string& place, Each each) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_array()) return fail(place + "." + key + ": not a list");
    for (size_t i = 0; i < it->size(); ++i) {
      const Json& item = (*it)[i];
      const std::string at = place + "." + key + "[" + std::to_string(i) + "]";
      if (!item.is_object()) return fail(at + ": not an object");
      const std::string source = text(item, "source", at);
      if (!fault && !starts_with(source, "https://") && !starts_with(source, "http://")) {
        return fail(at + ".source: not a web address");
      }
      each(item, at);
      if (fault) return;
    }
  }

  void values(const Json& object, const char* key, const std::string& place, std::vector<std::string>& out) {
    items(object, key, place, [&](const Json& item, const std::string& at) { out.push_back(text(item, "value", at)); });
  }

  void fail(const std::string& what) {
    if (!fault) fault = where_ + ": " + what;
  }

 private:
  std::string where_;
};

bool in(const std::vector<std::string>& list, std::string_view value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

bool VpnClient::filters() const {
  return category == "filter" || std::any_of(extensions.begin(), extensions.end(), [](const CatalogueExtension& e) {
           return e.kind == "content_filter" || e.kind == "dns_proxy";
         });
}

Result<VpnCatalogue> parse_vpn_catalogue(std::string_view text) {
  Result<Json> parsed = parse_json(text);
  if (!parsed) return Failure{"vpn_clients.json: not JSON: " + parsed.error()};
  auto clients = parsed->is_object() ? parsed->find("clients") : parsed->end();
  if (!parsed->is_object() || clients == parsed->end() || !clients->is_array()) {
    return Failure{"vpn_clients.json: no list \"clients\""};
  }
  VpnCatalogue catalogue;
  for (size_t i = 0; i < clients->size(); ++i) {
    const Json& item = (*clients)[i];
    const std::string named = item.is_object() && item.contains("name") && item["name"].is_string()
                                  ? " (" + item["name"].get<std::string>() + ")"
                                  : "";
    ClientReader read("vpn_clients.json: client " + std::to_string(i + 1) + named);
    if (!item.is_object()) return Failure{"vpn_clients.json: client " + std::to_string(i + 1) + ": not an object"};
    VpnClient c;
    c.name = read.text(item, "name", "");
    c.category = read.text(item, "category", "");
    if (!read.fault && !one_of(c.category, kCategories)) read.fail(".category: not one of vpn, corporate, mesh, filter");
    auto marks = item.find("marks");
    if (!read.fault && (marks == item.end() || !marks->is_object())) read.fail(".marks: not an object");
    if (!read.fault) {
      const std::pair<const char*, std::vector<std::string>*> lists[] = {
          {"bundle_ids", &c.bundle_ids},           {"processes", &c.processes},
          {"launchd_labels", &c.launchd_labels},   {"nc_types", &c.nc_types},
          {"resolver_owners", &c.resolver_owners}, {"pf_anchors", &c.pf_anchors},
          {"tunnel_ranges", &c.tunnel_ranges}};
      for (const auto& [key, out] : lists) read.values(*marks, key, "marks", *out);
      read.items(*marks, "extensions", "marks", [&](const Json& e, const std::string& at) {
        CatalogueExtension ext{read.text(e, "value", at), read.text(e, "kind", at, false)};
        if (!ext.kind.empty() && !one_of(ext.kind, kExtensionKinds)) read.fail(at + ".kind: not a known kind");
        c.extensions.push_back(std::move(ext));
      });
    }
    read.values(item, "generic_processes", "", c.generic_processes);
    read.items(item, "own_cleanup", "", [&](const Json& o, const std::string& at) {
      OwnCleanup cleanup{read.text(o, "kind", at), "", "", ""};
      if (read.fault) return;
      if (!one_of(cleanup.kind, kCleanupKinds)) return read.fail(at + ".kind: not one of menu, app, uninstaller, command");
      if (cleanup.kind == "menu") cleanup.text = read.text(o, "text_en", at);
      if (cleanup.kind == "command") {
        cleanup.command = read.text(o, "command", at);
        // A command that fetches code runs what that address holds when the
        // user pastes it: only a fixed revision's, never a branch's.
        if (!read.fault && contains(cleanup.command, "://") && !names_a_revision(cleanup.command)) {
          read.fail(at + ".command: fetches from the web without a fixed revision");
        }
      }
      if (cleanup.kind == "app" || cleanup.kind == "uninstaller") {
        cleanup.path = read.text(o, "path", at);
        if (!read.fault && cleanup.path.front() != '/') read.fail(at + ".path: not an absolute path");
        if (!read.fault && cleanup.kind == "app" && !ends_with(cleanup.path, ".app")) read.fail(at + ".path: not an app");
      }
      c.own_cleanup.push_back(std::move(cleanup));
    });
    if (read.fault) return Failure{*read.fault};
    for (const VpnClient& other : catalogue.clients) {
      if (other.name == c.name) return Failure{"vpn_clients.json: client " + std::to_string(i + 1) + ": the name " + c.name + " twice"};
    }
    catalogue.clients.push_back(std::move(c));
  }
  return catalogue;
}

const VpnCatalogue& vpn_catalogue(std::string* error) {
  static const Result<VpnCatalogue> read = parse_vpn_catalogue(kVpnCatalogueText);
  static const VpnCatalogue empty;
  if (!read) {
    if (error) *error = read.error();
    return empty;
  }
  return *read;
}

std::string nc_provider(std::string_view kind) {
  const size_t open = kind.find('('), close = kind.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return "";
  return std::string(trim(kind.substr(open + 1, close - open - 1)));
}

const VpnClient* client_of(const VpnCatalogue& catalogue, const TraceMarks& marks) {
  auto find = [&](auto matches) -> const VpnClient* {
    for (const VpnClient& c : catalogue.clients) {
      if (matches(c)) return &c;
    }
    return nullptr;
  };
  if (!marks.bundle_id.empty()) {
    const VpnClient* c = find([&](const VpnClient& c) {
      return in(c.bundle_ids, marks.bundle_id) || in(c.nc_types, marks.bundle_id) ||
             std::any_of(c.extensions.begin(), c.extensions.end(),
                         [&](const CatalogueExtension& e) { return e.bundle_id == marks.bundle_id; });
    });
    if (c) return c;
  }
  if (!marks.process.empty()) {
    if (const VpnClient* c = find([&](const VpnClient& c) { return in(c.processes, marks.process); })) return c;
  }
  if (!marks.app_name.empty()) {
    const std::string app = "/" + marks.app_name + ".app";
    const VpnClient* c = find([&](const VpnClient& c) {
      return std::any_of(c.own_cleanup.begin(), c.own_cleanup.end(),
                         [&](const OwnCleanup& o) { return o.kind == "app" && ends_with(o.path, app); });
    });
    if (c) return c;
  }
  if (!marks.launchd_label.empty()) {
    const VpnClient* c = find([&](const VpnClient& c) {
      return in(c.launchd_labels, marks.launchd_label) ||
             std::any_of(c.bundle_ids.begin(), c.bundle_ids.end(),
                         [&](const std::string& id) { return starts_with(marks.launchd_label, id + "."); });
    });
    if (c) return c;
  }
  if (!marks.owner_comment.empty()) {
    if (const VpnClient* c = find([&](const VpnClient& c) { return in(c.resolver_owners, marks.owner_comment); })) return c;
  }
  return nullptr;
}

std::vector<const VpnClient*> generic_clients_of(const VpnCatalogue& catalogue, std::string_view process) {
  std::vector<const VpnClient*> out;
  for (const VpnClient& c : catalogue.clients) {
    if (in(c.generic_processes, process)) out.push_back(&c);
  }
  return out;
}

}  // namespace medic
