#include "support.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "core/paths.h"
#include "core/process.h"
#include "core/text.h"

namespace medic::test {

std::string read_fixture(const std::string& name) {
  auto text = read_file(std::string(MEDIC_SOURCE_DIR) + "/tests/fixtures/macos/" + name);
  EXPECT_TRUE(text.has_value()) << name;
  return text ? *text : std::string();
}

FileSizeLimit::FileSizeLimit(unsigned long bytes) {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  saved_soft_ = limit.rlim_cur;
  limit.rlim_cur = bytes;
  EXPECT_EQ(0, setrlimit(RLIMIT_FSIZE, &limit));
  saved_handler_ = signal(SIGXFSZ, SIG_IGN);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = saved_soft_;
  setrlimit(RLIMIT_FSIZE, &limit);
  signal(SIGXFSZ, saved_handler_);
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  if (const char* old = getenv(name)) saved_ = old;
  setenv(name, value, 1);
  tzset();
}

ScopedEnv::~ScopedEnv() {
  if (saved_) {
    setenv(name_.c_str(), saved_->c_str(), 1);
  } else {
    unsetenv(name_.c_str());
  }
  tzset();
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "medic-test.XXXXXX").string();
  char* made = mkdtemp(pattern.data());
  EXPECT_NE(nullptr, made);
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

bool takes_non_utf8_names(const std::string& dir, std::string_view part) {
  const std::string probe = dir + "/\xff-probe";
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
  }
  std::printf("[  NOT RUN ] %.*s: this file system refuses names that are not UTF-8 (%s)\n",
              static_cast<int>(part.size()), part.data(), os_error_text(errno).c_str());
  return false;
}

Platform platform_with_home(const std::string& home) {
  Platform p = Platform::from_environment();
  p.home = home;
  p.sysroot.clear();
  // Not this test's real pid, which could be any of the pids the tests use.
  p.own_pid = 1;
  return p;
}

Json CliRun::answer() const {
  auto parsed = parse_json(out);
  EXPECT_TRUE(parsed.has_value()) << out << err;
  return parsed ? *parsed : Json(nullptr);
}

std::string cli_path() { return std::string(MEDIC_BINARY_DIR) + "/korvel-vpn-medic-cli"; }

CliRun run_in_sim(const std::string& scenario, const std::string& sim_dir,
                  const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  std::vector<std::string> args = {"MEDIC_SIM_BIN=" + std::string(MEDIC_SIM_BIN),
                                   "MEDIC_SIM_DIR=" + sim_dir};
  for (const std::string& e : env) args.push_back(e);
  args.push_back(std::string(MEDIC_SOURCE_DIR) + "/sim/run");
  args.push_back(scenario);
  args.push_back("--");
  for (const std::string& a : argv) args.push_back(a);
  // Answers of whole floods are larger than what the program keeps of a tool.
  RunResult r = run({"env", args, std::nullopt, size_t{1} << 30});
  EXPECT_TRUE(r.started) << r.start_error;
  return CliRun{r.exit_status, r.out, r.err};
}

CliRun run_cli_in_sim(const std::string& scenario, const std::string& sim_dir,
                      const std::vector<std::string>& cli_args,
                      const std::vector<std::string>& env) {
  std::vector<std::string> argv = {cli_path()};
  argv.insert(argv.end(), cli_args.begin(), cli_args.end());
  return run_in_sim(scenario, sim_dir, argv, env);
}

namespace {
std::vector<Json> json_lines_of(std::string_view text) {
  std::vector<Json> out;
  for (std::string_view line : split_lines(text)) {
    auto parsed = parse_json(line);
    EXPECT_TRUE(parsed.has_value()) << line.substr(0, 200);
    if (parsed) out.push_back(*parsed);
  }
  return out;
}

std::vector<Json> json_lines(const std::string& path) {
  auto text = read_file(path);
  return text ? json_lines_of(*text) : std::vector<Json>{};
}
}  // namespace

std::vector<Json> action_log(const std::string& sim_dir) {
  return json_lines(sim_dir + "/home/Library/Logs/NetworkMedic/log.jsonl");
}

size_t expect_whole_records(const std::string& path) {
  auto text = read_file(path);
  if (!text || text->empty()) return 0;
  EXPECT_EQ('\n', text->back()) << "the log ends in half a line";
  std::vector<Json> records = json_lines_of(*text);
  for (const Json& record : records) {
    EXPECT_EQ(4u, record.size()) << to_text(record).substr(0, 200);
    for (const char* key : {"ts", "tab", "action", "detail"}) EXPECT_TRUE(record.contains(key));
  }
  return split_lines(*text).size();
}

std::string replace_all(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

std::vector<Json> sim_calls(const std::string& sim_dir) { return json_lines(sim_dir + "/calls.jsonl"); }

Json sim_state(const std::string& sim_dir) {
  auto text = read_file(sim_dir + "/state.json");
  auto parsed = text ? parse_json(*text) : Result<Json>(Failure{"no state"});
  return parsed ? *parsed : Json(nullptr);
}

}  // namespace medic::test

namespace medic::test {

std::string patched_scenario(const std::string& name, const std::string& dir,
                             const std::function<void(Json&)>& patch) {
  auto text = read_file(std::string(MEDIC_SOURCE_DIR) + "/sim/scenarios/" + name + ".json");
  EXPECT_TRUE(text.has_value()) << name;
  Json scenario = text ? parse_json(*text).value() : Json::object();
  patch(scenario);
  std::string path = dir + "/" + name + "-patched.json";
  EXPECT_TRUE(write_file(path, {to_text(scenario)}).has_value());
  return path;
}

void change_sim_state(const std::string& sim_dir, const std::function<void(Json&)>& change) {
  Json state = sim_state(sim_dir);
  change(state);
  EXPECT_TRUE(replace_file_atomically(sim_dir + "/state.json", to_text(state)).has_value());
}

}  // namespace medic::test
