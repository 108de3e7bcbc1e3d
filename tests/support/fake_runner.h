// A stand-in for the operating system: a runner that starts nothing and a
// clock that stands still, so that what a module runs, in what order, and
// how it reads the answers can be tested at table speed.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/clock.h"
#include "core/context.h"
#include "core/process.h"
#include "support.h"

namespace medic::test {

using Argv = std::vector<std::string>;

// Each request gets the answer of the first rule whose argument vector
// (program first) begins like the request's; a request no rule matches is
// not started, as a missing tool. Every request is recorded, in order.
class FakeRunner final : public ToolRunner {
 public:
  using Answer = std::function<RunResult(const Argv& argv)>;

  FakeRunner& on(Argv prefix, RunResult result);
  FakeRunner& on(Argv prefix, Answer answer);

  const std::vector<Argv>& calls() const { return calls_; }
  // The calls of one tool.
  std::vector<Argv> calls_of(std::string_view program) const;

  RunResult run(const RunRequest& request) override;
  std::vector<RunResult> run_many(std::span<const RunRequest> requests, int jobs) override;
  std::unique_ptr<PendingRun> start(RunRequest request) override;

 private:
  std::vector<std::pair<Argv, Answer>> rules_;
  std::vector<Argv> calls_;
};

// A tool that printed `out` (and `err`) and exited with `status`.
RunResult printed(std::string out, int status = 0, std::string err = "");
// A tool that failed with `err` on standard error.
RunResult failed(std::string err, int status = 1);

// The shell text inside osascript's `do shell script "…" with administrator
// privileges`, unescaped and taken out of the clean environment root's text
// starts (env -i … sh -c 'TEXT'); "" for any other argument vector.
std::string admin_text(const Argv& osascript_argv);

// osascript as the password prompt answers it once the user agreed: a batch
// gets each job's markers around `job`'s {exit status, output} for the job's
// shell text; any other text is one job.
FakeRunner::Answer accepted_prompt(std::function<std::pair<int, std::string>(std::string_view shell)> job);

// osascript when the user cancels the password prompt.
RunResult cancelled_prompt();

// A clock at one instant, whose local time is UTC plus `offset`.
class FixedClock final : public Clock {
 public:
  explicit FixedClock(TimePoint at, std::chrono::minutes offset = std::chrono::minutes(0))
      : at_(at), offset_(offset) {}
  TimePoint now() const override { return at_; }
  std::string local(TimePoint t, std::string_view pattern) const override;

 private:
  TimePoint at_;
  std::chrono::minutes offset_;
};

// A Mac for one unit test: a fresh home folder, the fake runner, a fixed
// clock (2025-03-05T14:07:09Z), and the Context over them.
struct FakeMac {
  TempDir home;
  Platform platform = platform_with_home(home.path());
  FakeRunner runner;
  FixedClock clock{TimePoint(std::chrono::seconds(1741183629))};
  Context ctx() { return Context{platform, runner, clock}; }
};

// For the few tests of running itself: this machine's real runner and clock.
struct LocalMac {
  TempDir home;
  Platform platform = platform_with_home(home.path());
  ProcessRunner runner{platform.child_environment()};
  SystemClock clock;
  Context ctx() { return Context{platform, runner, clock}; }
};

}  // namespace medic::test
