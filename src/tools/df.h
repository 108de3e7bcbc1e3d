// df's printed answers.
#pragma once

#include <optional>
#include <string_view>

namespace medic {

// `df -h /`: the row mounted on "/", its Size and Avail in bytes. The
// file-system name may hold spaces ("map auto_home"), so the row is read
// back from its Capacity column.
struct DiskRow {
  double size_bytes = 0, available_bytes = 0;
};
std::optional<DiskRow> read_df_root(std::string_view output);

// A size as `df -h` prints it ("228Gi", "3.6Gi", "0Bi", "500M", "1,8Ti"),
// in bytes (powers of 1024); none for anything else.
std::optional<double> read_df_size(std::string_view text);

}  // namespace medic
