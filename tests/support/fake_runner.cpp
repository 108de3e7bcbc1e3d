#include "fake_runner.h"

#include <gtest/gtest.h>

#include <time.h>

namespace medic::test {
namespace {

Argv argv_of(const RunRequest& request) {
  Argv argv = {request.program};
  argv.insert(argv.end(), request.args.begin(), request.args.end());
  return argv;
}

bool begins_like(const Argv& argv, const Argv& prefix) {
  return prefix.size() <= argv.size() && std::equal(prefix.begin(), prefix.end(), argv.begin());
}

class Ready final : public PendingRun {
 public:
  explicit Ready(RunResult result) : result_(std::move(result)) {}
  RunResult result() override { return std::move(result_); }

 private:
  RunResult result_;
};

}  // namespace

FakeRunner& FakeRunner::on(Argv prefix, RunResult result) {
  return on(std::move(prefix), [result](const Argv&) { return result; });
}

FakeRunner& FakeRunner::on(Argv prefix, Answer answer) {
  rules_.emplace_back(std::move(prefix), std::move(answer));
  return *this;
}

std::vector<Argv> FakeRunner::calls_of(std::string_view program) const {
  std::vector<Argv> out;
  for (const Argv& call : calls_) {
    if (call.front() == program) out.push_back(call);
  }
  return out;
}

RunResult FakeRunner::run(const RunRequest& request) {
  Argv argv = argv_of(request);
  calls_.push_back(argv);
  // The module asked for a tool the program's list does not hold.
  if (!listed_tool(request.program)) ADD_FAILURE() << "not one of the program's tools: " << request.program;
  for (const auto& [prefix, answer] : rules_) {
    if (begins_like(argv, prefix)) return answer(argv);
  }
  RunResult missing;
  missing.start_error = "No such file or directory (os error 2)";
  return missing;
}

std::vector<RunResult> FakeRunner::run_many(std::span<const RunRequest> requests, int) {
  std::vector<RunResult> out;
  for (const RunRequest& request : requests) out.push_back(run(request));
  return out;
}

std::unique_ptr<PendingRun> FakeRunner::start(RunRequest request) {
  return std::make_unique<Ready>(run(request));
}

RunResult printed(std::string out, int status, std::string err) {
  RunResult r;
  r.started = true;
  r.exit_status = status;
  r.out = std::move(out);
  r.err = std::move(err);
  return r;
}

RunResult failed(std::string err, int status) { return printed("", status, std::move(err)); }

std::string admin_text(const Argv& argv) {
  static const std::string kPrefix = "do shell script \"";
  static const std::string kSuffix = " with administrator privileges";
  if (argv.size() != 3 || argv[0] != "osascript" || argv[1] != "-e") return "";
  const std::string& source = argv[2];
  if (!source.starts_with(kPrefix) || !source.ends_with(kSuffix)) return "";
  // The shell text's literal ends at its first unescaped quote; a prompt
  // may follow it.
  std::string text;
  for (size_t i = kPrefix.size(); i < source.size() && source[i] != '"'; ++i) {
    if (source[i] == '\\' && i + 1 < source.size()) ++i;
    text += source[i];
  }
  // Root's text inside the clean environment it starts: env -i … sh -c 'TEXT'.
  static const std::string kShell = " sh -c '";
  const size_t shell = text.find(kShell);
  if (!text.starts_with("env -i ") || shell == std::string::npos || !text.ends_with("'")) return text;
  std::string inner = text.substr(shell + kShell.size(), text.size() - shell - kShell.size() - 1);
  for (size_t at = inner.find("'\\''"); at != std::string::npos; at = inner.find("'\\''", at + 1)) {
    inner.replace(at, 4, "'");
  }
  return inner;
}

FakeRunner::Answer accepted_prompt(std::function<std::pair<int, std::string>(std::string_view)> job) {
  return [job](const Argv& argv) {
    const std::string text = admin_text(argv);
    const std::string begin = "printf '@@B:%s@@\\n' '";
    if (text.find(begin) == std::string::npos) {
      auto [status, out] = job(text);
      if (status == 0) return printed(out + "\n");
      return failed("0:1: execution error: " + out + " (" + std::to_string(status) + ")");
    }
    // Each fragment: the begin marker, "{ SHELL ; } 2>&1", the end marker.
    std::string output;
    for (size_t at = text.find(begin); at != std::string::npos; at = text.find(begin, at + 1)) {
      size_t mark_start = at + begin.size();
      std::string mark = text.substr(mark_start, text.find('\'', mark_start) - mark_start);
      size_t shell_start = text.find("{ ", mark_start) + 2;
      size_t shell_end = text.find(" ; } 2>&1; medic_s=$?; printf '@@E:%s:%s@@\\n' '" + mark + "'", shell_start);
      auto [status, out] = job(std::string_view(text).substr(shell_start, shell_end - shell_start));
      output += "@@B:" + mark + "@@\n" + out + (out.empty() ? "" : "\n") + "@@E:" + mark + ":" +
                std::to_string(status) + "@@\n";
    }
    // do shell script ends lines with carriage returns.
    for (char& c : output) c = c == '\n' ? '\r' : c;
    return printed(output);
  };
}

RunResult cancelled_prompt() { return failed("0:43: execution error: User canceled. (-128)"); }

std::string FixedClock::local(TimePoint t, std::string_view pattern) const {
  time_t shifted = std::chrono::system_clock::to_time_t(t + offset_);
  tm fields{};
  gmtime_r(&shifted, &fields);
  char buffer[128];
  size_t n = strftime(buffer, sizeof buffer, std::string(pattern).c_str(), &fields);
  return std::string(buffer, n);
}

}  // namespace medic::test
