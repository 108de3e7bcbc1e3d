#include "tools/systemextensionsctl.h"

#include "core/text.h"

namespace medic {

Json ExtensionRow::to_json() const {
  Json out = Json::object();
  out["team_id"] = or_null(team_id);
  out["bundle_id"] = bundle_id;
  out["version"] = version;
  out["name"] = name;
  out["enabled"] = enabled;
  out["active"] = active;
  out["state"] = state;
  out["category"] = category;
  return out;
}

std::vector<ExtensionRow> read_systemextensionsctl_list(std::string_view output) {
  std::vector<ExtensionRow> rows;
  std::string category;
  constexpr std::string_view kGroup = "--- com.apple.system_extension.";
  for (const std::string& raw : split_lines(output)) {
    std::string_view line = trim(raw);
    if (starts_with(line, kGroup)) {
      category = std::string(trim(line.substr(kGroup.size())));
      continue;
    }
    // A row ends with "[state]"; the header's "[state]" is the header.
    if (line.empty() || line.back() != ']' || starts_with(ascii_lower(line), "enabled")) continue;
    const size_t open = line.rfind('[');
    if (open == std::string_view::npos) continue;
    ExtensionRow row;
    row.state = std::string(trim(line.substr(open + 1, line.size() - open - 2)));
    // Tab-separated as printed, so the flag columns can be told apart; a
    // pasted copy has runs of spaces instead, where the stars come first.
    std::string_view rest = std::string_view(raw).substr(0, std::string_view(raw).rfind('['));
    if (raw.find('\t') != std::string::npos) {
      const size_t first = rest.find('\t');
      const size_t second = first == std::string_view::npos ? first : rest.find('\t', first + 1);
      if (second == std::string_view::npos) continue;
      row.enabled = trim(rest.substr(0, first)) == "*";
      row.active = trim(rest.substr(first + 1, second - first - 1)) == "*";
      rest = rest.substr(second + 1);
    } else {
      for (bool* flag : {&row.enabled, &row.active}) {
        rest = trim_start(rest);
        if (rest.empty() || rest[0] != '*') break;
        *flag = true;
        rest.remove_prefix(1);
      }
    }
    std::vector<std::string> parts = words(rest);
    if (parts.size() < 3) continue;
    if (parts[0] != "-") row.team_id = parts[0];
    row.bundle_id = parts[1];
    // "(version)" may not hold spaces; the name may.
    if (parts[2].size() < 2 || parts[2].front() != '(' || parts[2].back() != ')') continue;
    row.version = parts[2].substr(1, parts[2].size() - 2);
    const size_t after_version = rest.find(parts[2]) + parts[2].size();
    row.name = std::string(trim(rest.substr(after_version)));
    if (row.name.empty()) row.name = row.bundle_id;
    row.category = category;
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace medic
