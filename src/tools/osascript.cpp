#include "tools/osascript.h"

#include "core/text.h"

namespace medic {

std::optional<int> read_osascript_error_number(std::string_view err) {
  std::string_view text = trim(err);
  // Some messages put a full stop after the number: "(-1713).".
  if (ends_with(text, ".")) text.remove_suffix(1);
  if (!ends_with(text, ")")) return std::nullopt;
  const size_t open = text.rfind('(');
  if (open == std::string_view::npos) return std::nullopt;
  std::string_view number = text.substr(open + 1, text.size() - open - 2);
  const bool negative = starts_with(number, "-");
  if (negative) number.remove_prefix(1);
  if (number.empty() || number.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : number) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

std::vector<std::string> parse_login_items(std::string_view osascript_out) {
  std::vector<std::string> items;
  for (const std::string& line : split_lines(osascript_out)) {
    std::string_view name = trim(line);
    if (!name.empty()) items.emplace_back(name);
  }
  return items;
}

}  // namespace medic
