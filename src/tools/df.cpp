#include "tools/df.h"

#include <string>
#include <vector>

#include "core/text.h"

namespace medic {

std::optional<double> read_df_size(std::string_view text) {
  static constexpr std::string_view kUnits = "BKMGTPE";
  if (ends_with(text, "i")) text.remove_suffix(1);
  double scale = 1;
  if (!text.empty()) {
    const size_t unit = kUnits.find(text.back());
    if (unit != std::string_view::npos) {
      for (size_t i = 0; i < unit; ++i) scale *= 1024;
      text.remove_suffix(1);
    }
  }
  std::optional<double> number = parse_decimal(text);
  if (!number || *number < 0) return std::nullopt;
  return *number * scale;
}

std::optional<DiskRow> read_df_root(std::string_view output) {
  for (const std::string& line : split_lines(output)) {
    std::vector<std::string> cells = words(line);
    if (cells.size() < 5 || cells.back() != "/") continue;
    // The first cell ending in "%" is Capacity; Size, Used, Avail come before it.
    for (size_t i = 3; i < cells.size(); ++i) {
      if (!ends_with(cells[i], "%")) continue;
      std::optional<double> size = read_df_size(cells[i - 3]), avail = read_df_size(cells[i - 1]);
      if (!size || !avail || *size <= 0 || *avail > *size) return std::nullopt;
      return DiskRow{*size, *avail};
    }
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace medic
