// Starts tools without a shell and captures what they print. One poll loop
// reads every pipe of every running child, so large outputs never deadlock;
// read-only runs may run several at once and may carry a time limit.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/platform.h"

namespace medic {

// What one output stream of a tool's run keeps at most.
inline constexpr size_t kMaxStreamBytes = size_t{16} << 20;

// The same for a read-only run. The largest outputs a real Mac gives the
// probes (`ps aux` with long command lines, `lsof -i` or `netstat -rn` on a
// busy Mac) stay well under 1 MiB; twice that keeps a margin while a tool
// gone wild costs a whole probe at most tens of megabytes. A cut output is
// never silent: the probe's answer lists it under "incomplete".
inline constexpr size_t kMaxReadOnlyStreamBytes = size_t{2} << 20;

struct RunRequest {
  std::string program;            // bare name looked up on PATH, or a full path
  std::vector<std::string> args;  // separate argv entries; never through a shell
  // Unset: wait to the end (repairs, the password prompt). Set: at the limit
  // the child's whole process group is killed.
  std::optional<std::chrono::milliseconds> time_limit;
  // What each output stream keeps at most; the rest is read and dropped.
  size_t max_stream_bytes = kMaxStreamBytes;
};

// How one tool run went. A tool that ran and failed is a normal result.
struct RunResult {
  bool started = false;     // false: the OS refused to start it; start_error says why
  std::string start_error;  // the OS error text
  int exit_status = -1;     // when it exited normally
  int signal = 0;           // when a signal ended it
  bool timed_out = false;   // ended at the time limit; out/err hold what it printed
  std::string out, err;     // raw bytes; decode_utf8 before parsing
  // More than max_stream_bytes arrived on the stream: the rest was read and
  // dropped, so the child never blocks on a full pipe.
  bool out_cut = false, err_cut = false;

  bool succeeded() const { return started && !timed_out && signal == 0 && exit_status == 0; }
};

// A run started now whose result is collected later (the public-IP lookup,
// which may take seconds while other tools run).
class PendingRun {
 public:
  virtual ~PendingRun() = default;
  // Waits for the run to end.
  virtual RunResult result() = 0;
};

// The operating system's side of the modules: every tool a module runs goes
// through the Context's runner, the one seam tests replace (with a runner
// that answers from recordings and records every call).
class ToolRunner {
 public:
  virtual ~ToolRunner() = default;
  virtual RunResult run(const RunRequest& request) = 0;
  // Up to `jobs` at once; results in request order.
  virtual std::vector<RunResult> run_many(std::span<const RunRequest> requests, int jobs) = 0;
  virtual std::unique_ptr<PendingRun> start(RunRequest request) = 0;
};

// A child's whole environment, as "NAME=value" entries.
using Environment = std::vector<std::string>;

// The fixed minimal environment: the system's tool folders and the UTF-8
// locale, nothing else.
const Environment& minimal_environment();

// The real runner: the functions below, and a thread for a started run. It
// starts only the tools the program lists (listed_tool); anything else
// fails to start, saying so. Every child gets `environment` and nothing of
// the program's own (Platform::child_environment()).
class ProcessRunner final : public ToolRunner {
 public:
  explicit ProcessRunner(Environment environment) : environment_(std::move(environment)) {}
  RunResult run(const RunRequest& request) override;
  std::vector<RunResult> run_many(std::span<const RunRequest> requests, int jobs) override;
  std::unique_ptr<PendingRun> start(RunRequest request) override;

 private:
  Environment environment_;
};

// Runs one tool to its end (or its time limit) with exactly `environment`.
// Standard input is /dev/null. A program or argument holding a NUL byte is
// not started: the OS would silently cut it there.
RunResult run(const RunRequest& request, const Environment& environment = minimal_environment());

// Runs up to `jobs` requests at once; results come back in request order.
std::vector<RunResult> run_many(std::span<const RunRequest> requests, int jobs,
                                const Environment& environment = minimal_environment());

// A read-only request carrying the platform's tool time limit and the
// read-only stream limit.
RunRequest read_only(const Platform& platform, std::string program,
                     std::vector<std::string> args);

// The command lines ("netstat -rn -f inet", the program by its file name)
// of the runs whose standard output was cut, in request order.
std::vector<std::string> cut_outputs(std::span<const RunRequest> requests, std::span<const RunResult> results);

// The command lines, as cut_outputs gives them, of the runs that did not
// run through: not started, timed out, ended by a signal, failed, or cut.
std::vector<std::string> unread_outputs(std::span<const RunRequest> requests, std::span<const RunResult> results);

// Standard output decoded as UTF-8 (U+FFFD for bad bytes); "" when not started.
std::string stdout_text(const RunResult& result);

}  // namespace medic
