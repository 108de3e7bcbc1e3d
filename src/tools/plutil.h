// plutil's printed answers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace medic {

// The program a job starts, from plutil's JSON form of its property list:
// "Program" when it is a string, else the first of "ProgramArguments" when
// that is a string; none for anything else, including text that is not JSON.
std::optional<std::string> program_from_plist_json(std::string_view plutil_json);

}  // namespace medic
