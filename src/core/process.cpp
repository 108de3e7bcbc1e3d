#include "core/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <system_error>
#include <thread>
#include <memory>

#include "core/paths.h"
#include "core/text.h"

namespace medic {
namespace {

using Clock = std::chrono::steady_clock;

// How often a child whose pipes stay open (a grandchild holds them) is
// checked for having exited.
constexpr std::chrono::milliseconds kExitCheck{50};

struct Child {
  size_t index = 0;  // position in the request list
  pid_t pid = -1;
  int out_fd = -1, err_fd = -1;
  size_t max_stream_bytes = kMaxStreamBytes;
  std::optional<Clock::time_point> deadline;
  bool reaped = false;
};

void close_fd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Reads what is available, keeping at most `limit` bytes; closes the
// descriptor at end of file or error.
void read_some(int& fd, std::string& into, bool& cut, size_t limit) {
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      size_t room = limit - std::min(limit, into.size());
      size_t got = static_cast<size_t>(n);
      into.append(buffer, std::min(got, room));
      if (got > room) cut = true;
      if (got < sizeof buffer) return;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    close_fd(fd);
    return;
  }
}

void record_status(int status, RunResult& result) {
  if (WIFEXITED(status)) {
    result.exit_status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    result.signal = WTERMSIG(status);
  }
}

// A pipe whose ends do not leak into children. Linux sets close-on-exec
// atomically; macOS has no pipe2, so its ends are marked after the fact and
// every spawn starts with POSIX_SPAWN_CLOEXEC_DEFAULT, which closes in the
// child whatever the file actions do not name, however a concurrent spawn
// races with the marking.
int cloexec_pipe(int fds[2]) {
#ifdef __APPLE__
  if (::pipe(fds) != 0) return -1;
  ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
  ::fcntl(fds[1], F_SETFD, FD_CLOEXEC);
  return 0;
#else
  return ::pipe2(fds, O_CLOEXEC);
#endif
}

bool holds_nul(const RunRequest& request) {
  if (request.program.find('\0') != std::string::npos) return true;
  for (const std::string& arg : request.args) {
    if (arg.find('\0') != std::string::npos) return true;
  }
  return false;
}

#ifndef MEDIC_DISTRIBUTION
// A bare name as found in the folders of the environment's PATH (the first
// executable regular file); a path as it is. None when no folder has it.
std::optional<std::string> on_search_path(const std::string& name, char* const* envp) {
  if (name.find('/') != std::string::npos) return name;
  std::string_view path;
  for (char* const* entry = envp; *entry; ++entry) {
    if (starts_with(*entry, "PATH=")) path = std::string_view(*entry).substr(5);
  }
  while (!path.empty()) {
    const size_t colon = path.find(':');
    const std::string_view folder = path.substr(0, colon);
    path = colon == std::string_view::npos ? std::string_view() : path.substr(colon + 1);
    if (folder.empty()) continue;
    std::string candidate = std::string(folder) + "/" + name;
    struct stat info{};
    if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return std::nullopt;
}
#endif

// Starts one child in its own process group with /dev/null as standard input.
std::unique_ptr<Child> start(const RunRequest& request, size_t index, RunResult& result, char* const* envp) {
  if (holds_nul(request)) {
    result.start_error = "an argument holds a NUL byte";
    return nullptr;
  }
  int out_pipe[2], err_pipe[2];
  if (cloexec_pipe(out_pipe) != 0) {
    result.start_error = os_error_text(errno);
    return nullptr;
  }
  if (cloexec_pipe(err_pipe) != 0) {
    result.start_error = os_error_text(errno);
    ::close(out_pipe[0]);
    ::close(out_pipe[1]);
    return nullptr;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], 2);

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t empty, defaults;
  sigemptyset(&empty);
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  sigaddset(&defaults, SIGINT);
  sigaddset(&defaults, SIGTERM);
  posix_spawnattr_setsigmask(&attr, &empty);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setpgroup(&attr, 0);
  short flags = POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
#ifdef __APPLE__
  flags |= POSIX_SPAWN_CLOEXEC_DEFAULT;
#endif
  posix_spawnattr_setflags(&attr, flags);

  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(request.program.c_str()));
  for (const std::string& arg : request.args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  pid_t pid = -1;
#ifdef MEDIC_DISTRIBUTION
  // By absolute path only: no search path chooses what runs.
  const std::string program = tool_path(request.program);
  int err = program.find('/') == std::string::npos
                ? ENOENT
                : posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), envp);
#else
  // posix_spawnp would look the name up on the program's own PATH, not the
  // child's: look it up on the child's.
  const std::optional<std::string> program = on_search_path(request.program, envp);
  int err = !program ? ENOENT : posix_spawn(&pid, program->c_str(), &actions, &attr, argv.data(), envp);
#endif
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  if (err != 0) {
    ::close(out_pipe[0]);
    ::close(err_pipe[0]);
    result.start_error = os_error_text(err);
    return nullptr;
  }
  result.started = true;
  fcntl(out_pipe[0], F_SETFL, O_NONBLOCK);
  fcntl(err_pipe[0], F_SETFL, O_NONBLOCK);
  auto child = std::make_unique<Child>();
  child->index = index;
  child->pid = pid;
  child->out_fd = out_pipe[0];
  child->err_fd = err_pipe[0];
  child->max_stream_bytes = request.max_stream_bytes;
  if (request.time_limit) child->deadline = Clock::now() + *request.time_limit;
  return child;
}

// True once the child has been waited for and its pipes are closed.
bool finish_if_done(Child& child, RunResult& result, bool pipes_may_linger) {
  if (!child.reaped) {
    bool open = child.out_fd >= 0 || child.err_fd >= 0;
    if (open && !pipes_may_linger) return false;
    int status = 0;
    pid_t got;
    do {
      got = ::waitpid(child.pid, &status, open ? WNOHANG : 0);
    } while (got < 0 && errno == EINTR);
    if (got == 0) return false;
    if (got == child.pid) record_status(status, result);
    child.reaped = true;
  }
  // The child has ended: keep what is already in the pipes, but do not wait
  // for a grandchild that still holds them.
  if (child.out_fd >= 0) read_some(child.out_fd, result.out, result.out_cut, child.max_stream_bytes);
  if (child.err_fd >= 0) read_some(child.err_fd, result.err, result.err_cut, child.max_stream_bytes);
  close_fd(child.out_fd);
  close_fd(child.err_fd);
  return true;
}

// The child's environment as execve takes it: pointers into `environment`,
// which outlives them.
std::vector<char*> environment_pointers(const Environment& environment) {
  std::vector<char*> out;
  for (const std::string& entry : environment) out.push_back(const_cast<char*>(entry.c_str()));
  out.push_back(nullptr);
  return out;
}

}  // namespace

const Environment& minimal_environment() {
  static const Environment kMinimal = {"PATH=" + std::string(kSystemToolPath), "LANG=" + std::string(kChildLocale),
                                       "LC_ALL=" + std::string(kChildLocale)};
  return kMinimal;
}

std::vector<RunResult> run_many(std::span<const RunRequest> requests, int jobs, const Environment& environment) {
  const std::vector<char*> envp = environment_pointers(environment);
  std::vector<RunResult> results(requests.size());
  std::vector<std::unique_ptr<Child>> running;
  size_t next = 0;
  if (jobs < 1) jobs = 1;
  auto last_exit_check = Clock::now();

  for (;;) {
    while (next < requests.size() && running.size() < static_cast<size_t>(jobs)) {
      auto child = start(requests[next], next, results[next], envp.data());
      if (child) running.push_back(std::move(child));
      ++next;
    }
    if (running.empty()) break;

    std::vector<pollfd> fds;
    std::optional<Clock::time_point> wake;
    for (const auto& child : running) {
      if (child->out_fd >= 0) fds.push_back({child->out_fd, POLLIN, 0});
      if (child->err_fd >= 0) fds.push_back({child->err_fd, POLLIN, 0});
      if (child->deadline && !results[child->index].timed_out &&
          (!wake || *child->deadline < *wake)) {
        wake = child->deadline;
      }
    }
    auto now = Clock::now();
    auto check_at = last_exit_check + kExitCheck;
    if (!wake || check_at < *wake) wake = check_at;
    int timeout_ms = 0;
    if (*wake > now) {
      timeout_ms = static_cast<int>(
          std::chrono::ceil<std::chrono::milliseconds>(*wake - now).count());
    }
    int ready = ::poll(fds.data(), fds.size(), timeout_ms);
    if (ready < 0 && errno != EINTR) break;

    now = Clock::now();
    bool exit_check = now >= last_exit_check + kExitCheck;
    if (exit_check) last_exit_check = now;
    for (auto it = running.begin(); it != running.end();) {
      Child& child = **it;
      RunResult& result = results[child.index];
      for (const pollfd& p : fds) {
        if (!p.revents) continue;
        if (p.fd == child.out_fd) read_some(child.out_fd, result.out, result.out_cut, child.max_stream_bytes);
        if (p.fd == child.err_fd) read_some(child.err_fd, result.err, result.err_cut, child.max_stream_bytes);
      }
      if (child.deadline && !result.timed_out && now >= *child.deadline) {
        ::kill(-child.pid, SIGKILL);
        result.timed_out = true;
      }
      if (finish_if_done(child, result, exit_check)) {
        it = running.erase(it);
      } else {
        ++it;
      }
    }
  }
  return results;
}

RunResult run(const RunRequest& request, const Environment& environment) {
  return std::move(run_many(std::span<const RunRequest>(&request, 1), 1, environment).front());
}

namespace {

// A run on its own thread, joined on every way out. Without a thread to be
// had, the run happens when its result is asked for.
class ThreadRun final : public PendingRun {
 public:
  ThreadRun(RunRequest request, Environment environment)
      : request_(std::move(request)), environment_(std::move(environment)) {
    try {
      thread_ = std::thread([this] {
        try {
          result_ = medic::run(request_, environment_);
        } catch (const std::exception& e) {
          // Out of memory on this thread: as if the tool could not start.
          result_ = RunResult{};
          result_.start_error = e.what();
        }
      });
    } catch (const std::system_error&) {
      deferred_ = true;
    }
  }
  ~ThreadRun() override {
    if (thread_.joinable()) thread_.join();
  }
  RunResult result() override {
    if (deferred_) return medic::run(request_, environment_);
    if (thread_.joinable()) thread_.join();
    return std::move(result_);
  }

 private:
  RunRequest request_;
  Environment environment_;
  RunResult result_;
  bool deferred_ = false;
  std::thread thread_;  // last: starts once everything above exists
};

class Refused final : public PendingRun {
 public:
  explicit Refused(RunResult result) : result_(std::move(result)) {}
  RunResult result() override { return std::move(result_); }

 private:
  RunResult result_;
};

// Only the listed tools: a name missing from the list would otherwise be
// looked up on a search path.
std::optional<RunResult> refusal(const RunRequest& request) {
  if (listed_tool(request.program)) return std::nullopt;
  RunResult r;
  r.start_error = "not one of the program's tools: " + request.program;
  return r;
}

}  // namespace

RunResult ProcessRunner::run(const RunRequest& request) {
  if (std::optional<RunResult> refused = refusal(request)) return std::move(*refused);
  return medic::run(request, environment_);
}

std::vector<RunResult> ProcessRunner::run_many(std::span<const RunRequest> requests, int jobs) {
  std::vector<RunResult> results(requests.size());
  std::vector<RunRequest> listed;
  std::vector<size_t> place;
  for (size_t i = 0; i < requests.size(); ++i) {
    if (std::optional<RunResult> refused = refusal(requests[i])) {
      results[i] = std::move(*refused);
    } else {
      listed.push_back(requests[i]);
      place.push_back(i);
    }
  }
  std::vector<RunResult> ran = medic::run_many(listed, jobs, environment_);
  for (size_t k = 0; k < ran.size(); ++k) results[place[k]] = std::move(ran[k]);
  return results;
}

std::unique_ptr<PendingRun> ProcessRunner::start(RunRequest request) {
  if (std::optional<RunResult> refused = refusal(request)) return std::make_unique<Refused>(std::move(*refused));
  return std::make_unique<ThreadRun>(std::move(request), environment_);
}

RunRequest read_only(const Platform& platform, std::string program,
                     std::vector<std::string> args) {
  return RunRequest{std::move(program), std::move(args),
                    std::chrono::duration_cast<std::chrono::milliseconds>(platform.tool_timeout),
                    kMaxReadOnlyStreamBytes};
}

namespace {

std::string command_line(const RunRequest& request) {
  std::string line(last_path_piece(request.program));
  for (const std::string& arg : request.args) line += " " + arg;
  return line;
}

}  // namespace

std::vector<std::string> cut_outputs(std::span<const RunRequest> requests, std::span<const RunResult> results) {
  std::vector<std::string> out;
  for (size_t i = 0; i < requests.size() && i < results.size(); ++i) {
    if (results[i].out_cut) out.push_back(command_line(requests[i]));
  }
  return out;
}

std::vector<std::string> unread_outputs(std::span<const RunRequest> requests, std::span<const RunResult> results) {
  std::vector<std::string> out;
  for (size_t i = 0; i < requests.size() && i < results.size(); ++i) {
    if (!results[i].succeeded() || results[i].out_cut) out.push_back(command_line(requests[i]));
  }
  return out;
}

std::string stdout_text(const RunResult& result) {
  return result.started ? decode_utf8(result.out) : std::string();
}

}  // namespace medic
