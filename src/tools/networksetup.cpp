#include "tools/networksetup.h"

#include <charconv>

#include "core/text.h"

namespace medic {
namespace {

std::string value_after(std::string_view line, std::string_view key) {
  return std::string(trim(line.substr(key.size())));
}

}  // namespace

std::vector<std::string> parse_network_services(std::string_view listing) {
  std::vector<std::string> out;
  std::vector<std::string> lines = split_lines(listing);
  for (size_t i = 1; i < lines.size(); ++i) {
    std::string_view name = trim(lines[i]);
    while (!name.empty() && name.front() == '*') name.remove_prefix(1);
    name = trim(name);
    if (!name.empty()) out.emplace_back(name);
  }
  return out;
}

bool proxy_block_enabled(std::string_view getproxy) {
  for (std::string_view line : split_lines(getproxy)) {
    if (trim(line) == "Enabled: Yes") return true;
  }
  return false;
}

std::string proxy_hostport(std::string_view getproxy) {
  std::string server, port;
  for (std::string_view raw : split_lines(getproxy)) {
    std::string_view line = trim(raw);
    if (starts_with(line, "Server:")) server = trim(line.substr(7));
    if (starts_with(line, "Port:")) port = trim(line.substr(5));
  }
  if (server.empty()) return "—";
  return server + ":" + port;
}

Json ProxySetting::to_json() const {
  return {{"enabled", enabled}, {"server", server}, {"port", port}, {"authenticated", authenticated}};
}

std::vector<std::string> parse_setting_list(std::string_view output) {
  std::vector<std::string> items;
  for (std::string& line : lines_nonempty(output)) {
    if (starts_with(line, "There aren't any ")) return {};
    items.push_back(std::move(line));
  }
  return items;
}

ProxySetting parse_proxy_setting(std::string_view getproxy) {
  ProxySetting out;
  for (const std::string& raw : split_lines(getproxy)) {
    std::string_view line = trim(raw);
    if (starts_with(line, "Enabled:")) out.enabled = value_after(line, "Enabled:") == "Yes";
    if (starts_with(line, "Server:")) out.server = value_after(line, "Server:");
    if (starts_with(line, "Authenticated Proxy Enabled:")) {
      out.authenticated = value_after(line, "Authenticated Proxy Enabled:") == "1";
    }
    if (starts_with(line, "Port:")) {
      const std::string port = value_after(line, "Port:");
      int number = 0;
      auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
      if (error == std::errc() && end == port.data() + port.size() && number >= 0 && number <= 65535) {
        out.port = number;
      }
    }
  }
  return out;
}

std::pair<std::string, bool> parse_auto_proxy_url(std::string_view output) {
  std::string url;
  bool enabled = false;
  for (const std::string& raw : split_lines(output)) {
    std::string_view line = trim(raw);
    if (starts_with(line, "URL:")) url = value_after(line, "URL:");
    if (starts_with(line, "Enabled:")) enabled = value_after(line, "Enabled:") == "Yes";
  }
  if (url == "(null)") url.clear();
  return {url, enabled};
}

bool parse_auto_discovery(std::string_view output) {
  for (const std::string& raw : split_lines(output)) {
    std::string_view line = trim(raw);
    if (starts_with(line, "Auto Proxy Discovery:")) return value_after(line, "Auto Proxy Discovery:") == "On";
  }
  return false;
}

}  // namespace medic
