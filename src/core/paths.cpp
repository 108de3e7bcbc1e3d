#include "core/paths.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace medic {
namespace {

Failure os_failure(int error_number) { return Failure{os_error_text(error_number)}; }

// Writes everything, retrying short writes and EINTR. Returns 0 or errno.
int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

}  // namespace

std::string os_error_text(int error_number) {
  return std::system_category().message(error_number) + " (os error " +
         std::to_string(error_number) + ")";
}

std::optional<std::string> find_home_folder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home);
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && *found->pw_dir) {
    return std::string(found->pw_dir);
  }
  return std::nullopt;
}

std::optional<std::string> login_name() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name &&
      *found->pw_name) {
    return std::string(found->pw_name);
  }
  return std::nullopt;
}

std::string join_path(std::string_view folder, std::string_view name) {
  std::string out(folder);
  if (!out.empty() && out.back() != '/') out += '/';
  out += name;
  return out;
}

Result<void> make_dirs(const std::string& folder) {
  if (folder.empty()) return {};
  size_t pos = 0;
  while (pos != std::string::npos) {
    pos = folder.find('/', pos + 1);
    std::string part = folder.substr(0, pos);
    if (part.empty() || part == "/") continue;
    if (::mkdir(part.c_str(), 0777) == 0) continue;
    int err = errno;
    struct stat info{};
    if (err == EEXIST && ::stat(part.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) continue;
    return os_failure(err == EEXIST ? ENOTDIR : err);
  }
  return {};
}

Result<void> replace_file_atomically(const std::string& path, std::string_view bytes) {
  static std::atomic<unsigned> counter{0};
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  // Not derived from the name: a name near the file system's limit must
  // still be writable.
  std::string temp = join_path(folder, ".tmp-" + std::to_string(getpid()) + "-" +
                                           std::to_string(counter++));
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return os_failure(errno);
  int err = write_all(fd, bytes);
  if (!err && ::fsync(fd) != 0) err = errno;
  if (::close(fd) != 0 && !err) err = errno;
  if (!err && ::rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err) {
    ::unlink(temp.c_str());
    return os_failure(err);
  }
  return {};
}

Result<void> write_file(const std::string& path, std::initializer_list<std::string_view> pieces) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return os_failure(errno);
  int err = 0;
  for (std::string_view piece : pieces) {
    if ((err = write_all(fd, piece))) break;
  }
  if (::close(fd) != 0 && !err) err = errno;
  if (err) return os_failure(err);
  return {};
}

Result<void> append_line(const std::string& path, std::string_view line) {
  int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
  if (fd < 0) return os_failure(errno);
  struct stat what{};
  if (::fstat(fd, &what) != 0 || !S_ISREG(what.st_mode)) {
    ::close(fd);
    return Failure{"not a regular file"};
  }
  std::string whole(line);
  whole += '\n';
  // Every writer of the log holds the lock while it appends, so the end of
  // the file before this write is where this record starts, and a rollback
  // cuts only this record's bytes, never another writer's.
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  struct stat before{};
  const bool known_start = locked == 0 && ::fstat(fd, &before) == 0;
  // A write cut short (a full disk, a file-size limit) would leave half a
  // line for the next record to run into: take those bytes back.
  size_t written = 0;
  int err = 0;
  while (written < whole.size()) {
    ssize_t n = ::write(fd, whole.data() + written, whole.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      err = n < 0 ? errno : EIO;
      break;
    }
    written += static_cast<size_t>(n);
  }
  if (err && written > 0 && known_start) (void)::ftruncate(fd, before.st_size);
  if (::close(fd) != 0 && !err) err = errno;  // also releases the lock
  if (err) return os_failure(err);
  return {};
}

bool is_regular_file(const std::string& path) {
  struct stat info{};
  return path.find('\0') == std::string::npos && ::stat(path.c_str(), &info) == 0 &&
         S_ISREG(info.st_mode);
}

namespace {

// Reads the open file to its end and closes it; a file past `limit` bytes
// (it may grow while it is read) fails.
Result<std::string> read_to_end(int fd, size_t limit) {
  std::string out;
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      int err = errno;
      ::close(fd);
      return os_failure(err);
    }
    if (n == 0) break;
    if (out.size() + static_cast<size_t>(n) > limit) {
      ::close(fd);
      return Failure{"larger than 1 MiB"};
    }
    out.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

}  // namespace

Result<std::string> read_file(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return os_failure(errno);
  return read_to_end(fd, std::string().max_size());
}

Result<StateFile> read_state_file(const std::string& path, bool* missing) {
  if (missing) *missing = false;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) {
    int err = errno;
    if (missing) *missing = err == ENOENT;
    // O_NOFOLLOW answers ELOOP for a final symbolic link.
    if (err == ELOOP) return Failure{"not a regular file (a symbolic link)"};
    return os_failure(err);
  }
  struct stat info{};
  if (::fstat(fd, &info) != 0) {
    int err = errno;
    ::close(fd);
    return os_failure(err);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return Failure{"not a regular file"};
  }
  if (info.st_size > static_cast<off_t>(kMaxStateFileBytes)) {
    ::close(fd);
    return Failure{"larger than 1 MiB"};
  }
  Result<std::string> text = read_to_end(fd, kMaxStateFileBytes);
  if (!text) return Failure{text.error()};
  return StateFile{std::move(*text), static_cast<unsigned>(info.st_uid), static_cast<unsigned>(info.st_mode)};
}

}  // namespace medic
