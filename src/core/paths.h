// File-system access for state files, the action log and reports: folder
// creation, atomic replacement, single-write appends, and the one format of
// operating-system error texts.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "core/result.h"

namespace medic {

// "Permission denied (os error 13)": the system's description, then the number.
std::string os_error_text(int error_number);

// The home folder: HOME when set and not empty, else the user database entry.
std::optional<std::string> find_home_folder();

// The user's short login name, from the user database; none without an entry.
std::optional<std::string> login_name();

// "a" + "/" + "b", without doubling a separator.
std::string join_path(std::string_view folder, std::string_view name);

// Creates the folder and every missing parent (mode 0777 before the umask).
Result<void> make_dirs(const std::string& folder);

// Writes the bytes to a new file beside `path`, then renames it over `path`.
// On failure the old file is left whole and the temporary file is removed.
Result<void> replace_file_atomically(const std::string& path, std::string_view bytes);

// Creates or truncates `path` (mode 0666 before the umask) and writes the
// pieces in order, one write call each.
Result<void> write_file(const std::string& path, std::initializer_list<std::string_view> pieces);

// Appends the line with one write on a file opened with O_APPEND, under an
// advisory lock (flock) that every appender takes, so a line never
// interleaves with another writer's. A write that fails part-way is taken
// back to where this line began, so the file never ends in half a line and
// no other record is cut. Only a regular file is appended to: the path is
// opened without blocking and without following a final symbolic link, so
// a FIFO or a link planted there fails at once.
Result<void> append_line(const std::string& path, std::string_view line);

// True when the path (symbolic links followed; a relative one from the
// working folder) names a regular file.
bool is_regular_file(const std::string& path);

// The whole file, or the OS error text.
Result<std::string> read_file(const std::string& path);

// The most a state file of the program's own may hold.
inline constexpr size_t kMaxStateFileBytes = 1 << 20;

// A state file as read: its bytes, and who owns it with what mode.
struct StateFile {
  std::string text;
  unsigned owner = 0;  // uid
  unsigned mode = 0;   // st_mode
};

// Reads a file of the program's own without following a final symbolic
// link and without blocking (O_NOFOLLOW | O_NONBLOCK), then checks the open
// file: only a regular file of at most kMaxStateFileBytes is read, so a FIFO,
// a device or a link to one can neither stall nor flood the program.
// `missing`, when given, is set when there is no such file.
Result<StateFile> read_state_file(const std::string& path, bool* missing = nullptr);

}  // namespace medic
