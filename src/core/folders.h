// Folder listings for the probes that judge launch jobs and applications by
// their file names alone.
#pragma once

#include <string>
#include <vector>

#include "core/result.h"

namespace medic {

// The names of the folder's direct entries as raw bytes, in the order the
// file system returns them, without "." and "..". A folder that cannot be
// opened gives the OS error text; a read error part-way through ends the
// listing with the names read so far. Never throws.
Result<std::vector<std::string>> list_folder(const std::string& folder);

// The names ending ".plist" among the folder's direct entries, in listing
// order; names that are not UTF-8 are skipped. A folder that cannot be
// listed gives none.
std::vector<std::string> list_dir_plist_names(const std::string& folder);

}  // namespace medic
