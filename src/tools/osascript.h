// osascript's printed answers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace medic {

// The error number that ends osascript's error line,
// "0:52: execution error: User canceled. (-128)": -128 for a cancelled
// password prompt, the shell's exit status for a failing `do shell script`.
// None when the text does not end that way.
std::optional<int> read_osascript_error_number(std::string_view err);

// The number of a cancelled prompt ("User canceled.", in any language).
inline constexpr int kOsascriptCancelled = -128;

// The login-item names System Events printed one per line (the query puts
// a line feed between them: a name may hold ", " itself).
std::vector<std::string> parse_login_items(std::string_view osascript_out);

}  // namespace medic
