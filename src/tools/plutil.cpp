#include "tools/plutil.h"

#include "core/json.h"

namespace medic {

std::optional<std::string> program_from_plist_json(std::string_view plutil_json) {
  Result<Json> parsed = parse_json(plutil_json);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  auto program = parsed->find("Program");
  if (program != parsed->end() && program->is_string()) return program->get<std::string>();
  auto args = parsed->find("ProgramArguments");
  if (args != parsed->end() && args->is_array() && !args->empty() && args->front().is_string()) {
    return args->front().get<std::string>();
  }
  return std::nullopt;
}

}  // namespace medic
