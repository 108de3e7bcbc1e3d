// Helpers shared by the unit and end-to-end tests: recorded macOS outputs,
// temporary folders, and the CLI run on the simulated Mac.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/json.h"
#include "core/platform.h"

namespace medic::test {

// The text of tests/fixtures/macos/<name>, e.g. "netstat-rn/2.txt".
std::string read_fixture(const std::string& name);

// A fresh folder removed at the end of the test.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// While alive, no file this process writes can grow past `bytes`, as on a
// full disk: such writes fail with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(unsigned long bytes);
  ~FileSizeLimit();

 private:
  unsigned long saved_soft_;
  void (*saved_handler_)(int);
};

// Sets one environment variable for the scope and puts the old value back.
// Only for what reads the process environment itself, like the system clock's
// time zone; tools and time otherwise come from the test's Context.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value);
  ~ScopedEnv();

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

// Whether the file system under `dir` takes a file name that is not UTF-8.
// Linux's take any bytes; APFS refuses such names (EILSEQ). When it does
// not, the test's output says which part did not run.
bool takes_non_utf8_names(const std::string& dir, std::string_view part);

// A platform whose home is a fresh folder and whose children look for tools in
// the system's folders (or the simulated Mac's, under sim/run);
// the program's own pid is launchd's, so that no test pid is ever it.
Platform platform_with_home(const std::string& home);

struct CliRun {
  int exit_status = -1;
  std::string out, err;
  Json answer() const;  // the printed answer line, parsed
};

// Runs the CLI on the simulated Mac in `sim_dir` (set up from the scenario
// when it is empty), with extra environment assignments "NAME=value".
CliRun run_cli_in_sim(const std::string& scenario, const std::string& sim_dir,
                      const std::vector<std::string>& cli_args,
                      const std::vector<std::string>& env = {});

// Runs any command on the simulated Mac, like run_cli_in_sim.
CliRun run_in_sim(const std::string& scenario, const std::string& sim_dir,
                  const std::vector<std::string>& argv, const std::vector<std::string>& env = {});

// The built command-line front end.
std::string cli_path();

// The lines of the action log of a simulated Mac folder, parsed.
std::vector<Json> action_log(const std::string& sim_dir);

// Checks that the action log at `path` ends with a line feed and that every
// line is one whole record (ts, tab, action, detail); answers the number of
// lines. A missing file has none.
size_t expect_whole_records(const std::string& path);

// The text with every `from` replaced by `to`.
std::string replace_all(std::string text, const std::string& from, const std::string& to);

// The argument vectors the fake tools received, in order.
std::vector<Json> sim_calls(const std::string& sim_dir);

// The simulated Mac's state file, parsed.
Json sim_state(const std::string& sim_dir);

}  // namespace medic::test

namespace medic::test {

// A scenario of sim/scenarios/ with `patch` applied, written into `dir`;
// returns the file's path for run_cli_in_sim.
std::string patched_scenario(const std::string& name, const std::string& dir,
                             const std::function<void(Json&)>& patch);

// Applies `change` to the state of a simulated Mac folder in place.
void change_sim_state(const std::string& sim_dir, const std::function<void(Json&)>& change);

}  // namespace medic::test
