// systemextensionsctl's printed answers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.h"

namespace medic {

// `systemextensionsctl list`: one extension row. The count line, the
// "--- com.apple.system_extension.KIND" group headers and the column header
// are structure, not extensions.
struct ExtensionRow {
  std::optional<std::string> team_id;  // none for "-" (no developer team)
  std::string bundle_id, version, name;
  bool enabled = false, active = false;  // the "*" columns
  std::string state;                     // inside the brackets: "activated enabled"
  std::string category;                  // the group's KIND ("network_extension"); "" before any group
  Json to_json() const;  // keys team_id, bundle_id, version, name, enabled, active, state, category
  bool operator==(const ExtensionRow&) const = default;
};
std::vector<ExtensionRow> read_systemextensionsctl_list(std::string_view output);

}  // namespace medic
