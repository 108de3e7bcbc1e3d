#include "core/folders.h"

#include <dirent.h>

#include <cerrno>

#include "core/paths.h"
#include "core/text.h"

namespace medic {

Result<std::vector<std::string>> list_folder(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return Failure{os_error_text(errno)};
  std::vector<std::string> names;
  for (;;) {
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (!entry) break;  // the end, or an entry that cannot be read: keep what we have
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  ::closedir(dir);
  return names;
}

std::vector<std::string> list_dir_plist_names(const std::string& folder) {
  std::vector<std::string> out;
  Result<std::vector<std::string>> names = list_folder(folder);
  if (!names) return out;
  for (std::string& name : *names) {
    if (is_valid_utf8(name) && ends_with(name, ".plist")) out.push_back(std::move(name));
  }
  return out;
}

}  // namespace medic
