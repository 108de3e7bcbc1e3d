// Load on the request path: a thousand mixed requests sent at once to the
// stdio server while a second server on the same home writes the same
// files. Every request is answered once and in order, the action log keeps
// one intact line per record, and the settings file is never seen other
// than as one of the states written.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "core/paths.h"
#include "support.h"

namespace medic {
namespace {

using test::TempDir;

struct Sent {
  std::string line;
  Json id;             // what the answer's id must be
  std::string expect;  // "value", "null", "error" or "rejected"
  int log_records;     // what the command appends to the action log
};

const char* const kLanguages[] = {"ru", "en", "uk", "zh"};

// Request `i` of a mix of every command, the heavy ones now and then, and
// lines that are not requests at all.
Sent request(int i, bool light_only) {
  auto make = [&](const std::string& cmd, const Json& args, const std::string& expect, int records) {
    Json r = {{"id", i}, {"cmd", cmd}, {"args", args}};
    return Sent{to_text(r), i, expect, records};
  };
  if (!light_only && i % 25 == 0) {
    switch ((i / 25) % 6) {
      case 0: return make("diagnose_network", Json::object(), "value", 1);
      case 1: return make("save_snapshot", Json::object(), "value", 2);
      case 2: return make("diff_snapshot", Json::object(), "value", 1);
      case 3: return make("scan_vpn", Json::object(), "value", 0);
      case 4: return make("check_mac_health", Json::object(), "value", 1);
      default: return make("check_security", Json::object(), "value", 1);
    }
  }
  switch (i % 12) {
    case 0: return make("set_language", {{"language", kLanguages[(i / 12) % 4]}}, "null", 0);
    case 1: return make("set_consent", {{"accepted", (i / 12) % 2 == 0}}, "null", 0);
    case 2: return make("load_settings", Json::object(), "value", 0);
    case 3: return make("app_version", Json::object(), "value", 0);
    case 4: return make("save_report", {{"section", "Load " + std::to_string(i)}, {"content", "x\n"}}, "value", 1);
    case 5: return make("apply_fix", {{"fixId", "no_such_fix"}, {"arg", std::to_string(i)}}, "value", 1);
    case 6: return make("load_snapshot", Json::object(), "any", 0);  // null until one is saved
    case 7: return make("reports_dir_path", Json::object(), "value", 0);
    case 8: return make("no_such_command", Json::object(), "rejected", 0);
    case 9: return make("set_consent", {{"accepted", "yes"}}, "rejected", 0);
    case 10: return Sent{"{\"id\":" + std::to_string(i) + ",\"cmd\":", nullptr, "rejected", 0};
    default: return Sent{"\xff\xfe not even text", nullptr, "rejected", 0};
  }
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    out.push_back(text.substr(start, end - start));
  }
  EXPECT_EQ(text.size(), start) << "output ends in half a line";
  return out;
}

// Runs a stdio server on the simulated Mac in `sim_dir` with `requests` on
// its standard input, all there before it starts; `home` overrides HOME.
test::CliRun serve(const std::string& sim_dir, const std::vector<Sent>& requests,
                   const std::string& home = "") {
  std::string input;
  for (const Sent& s : requests) input += s.line + "\n";
  const std::string file = sim_dir + "/requests.jsonl";
  EXPECT_TRUE(write_file(file, {input}).has_value());
  std::vector<std::string> argv = {"sh", "-c", "exec \"$@\" < \"$0\"", file};
  if (!home.empty()) argv.insert(argv.end(), {"env", "HOME=" + home});
  argv.insert(argv.end(), {test::cli_path(), "serve", "--stdio"});
  return test::run_in_sim("clean", sim_dir, argv);
}

void expect_answers(const std::vector<Sent>& sent, const test::CliRun& run) {
  ASSERT_EQ(0, run.exit_status) << run.err;
  std::vector<std::string> answers = lines_of(run.out);
  ASSERT_EQ(sent.size(), answers.size());
  for (size_t i = 0; i < sent.size(); ++i) {
    SCOPED_TRACE(sent[i].line);
    auto answer = parse_json(answers[i]);
    ASSERT_TRUE(answer.has_value()) << answers[i];
    EXPECT_EQ(sent[i].id, (*answer)["id"]);
    if (sent[i].expect == "rejected") {
      EXPECT_EQ(false, (*answer)["ok"]);
      EXPECT_TRUE((*answer)["error"].is_string());
    } else {
      EXPECT_EQ(true, (*answer)["ok"]) << answers[i];
      if (sent[i].expect == "any") continue;
      EXPECT_EQ(sent[i].expect == "null", (*answer)["value"].is_null()) << answers[i];
    }
  }
}

TEST(Load, AThousandRequestsAtOnceWithASecondWriter) {
  TempDir main_sim, other_sim;
  const std::string home = main_sim.path() + "/home";
  const std::string settings = home + "/Library/Application Support/KorvelVPNMedic/settings.json";
  std::vector<Sent> heavy, light;
  for (int i = 0; i < 1000; ++i) heavy.push_back(request(i, false));
  for (int i = 0; i < 1000; ++i) light.push_back(request(i, true));
  // Both servers' Macs exist before either starts.
  ASSERT_EQ(0, test::run_cli_in_sim("clean", main_sim.path(), {"invoke", "app_version"}).exit_status);
  ASSERT_EQ(0, test::run_cli_in_sim("clean", other_sim.path(), {"invoke", "app_version"}).exit_status);

  // Every state the settings file may be seen in.
  std::set<std::string> written;
  for (const char* language : kLanguages) {
    for (bool consent : {false, true}) {
      written.insert(to_text(Json{{"language", language}, {"consent_accepted", consent}}, Pretty::yes));
    }
  }
  std::atomic<bool> done{false};
  std::atomic<int> reads{0}, unknown{0};
  std::string first_unknown;
  std::thread watcher([&] {
    while (!done) {
      auto text = read_file(settings);
      if (!text) continue;  // not written yet
      ++reads;
      if (!written.count(*text) && unknown++ == 0) first_unknown = *text;
    }
  });
  test::CliRun other_run;
  std::thread other([&] { other_run = serve(other_sim.path(), light, home); });
  test::CliRun main_run = serve(main_sim.path(), heavy);
  other.join();
  done = true;
  watcher.join();

  expect_answers(heavy, main_run);
  expect_answers(light, other_run);
  EXPECT_GT(reads.load(), 0);
  EXPECT_EQ(0, unknown.load()) << first_unknown;

  int records = 0;
  for (const auto* sent : {&heavy, &light}) {
    for (const Sent& s : *sent) records += s.log_records;
  }
  EXPECT_EQ(static_cast<size_t>(records),
            test::expect_whole_records(home + "/Library/Logs/NetworkMedic/log.jsonl"));
}

}  // namespace
}  // namespace medic
