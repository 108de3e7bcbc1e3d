#include "core/process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include "core/text.h"
#include "support.h"

namespace medic {
namespace {

using namespace std::chrono_literals;

TEST(Run, ReportsHowTheChildEnded) {
  struct Case {
    const char* script;  // run as: sh -c SCRIPT, with a 1 s limit
    int exit_status, signal;
    bool timed_out;
    const char* out;
  };
  // A runner that gets a row wrong by hanging is stopped by the CTest timeout.
  const Case cases[] = {
      {"exit 3", 3, 0, false, ""},
      {"echo hi; kill -TERM $$", -1, SIGTERM, false, "hi\n"},
      {"cat", 0, 0, false, ""},  // stdin must be /dev/null, or this never ends
      {"echo partial; sleep 600", -1, SIGKILL, true, "partial\n"},
      {"sleep 600 & wait", -1, SIGKILL, true, ""},  // the whole group must die
      {"(sleep 2 &); echo done", 0, 0, false, "done\n"},  // a grandchild keeps the pipes open
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    RunResult r = run({"sh", {"-c", c.script}, 1000ms});
    ASSERT_TRUE(r.started) << r.start_error;
    EXPECT_EQ(c.exit_status, r.exit_status);
    EXPECT_EQ(c.signal, r.signal);
    EXPECT_EQ(c.timed_out, r.timed_out);
    EXPECT_EQ(c.out, r.out);
  }
}

TEST(Run, DrainsBothPipesTogether) {
  // More than a pipe buffer on each stream: reading one to its end first deadlocks.
  RunResult r = run({"sh", {"-c", "head -c 1000000 /dev/zero; head -c 1000000 /dev/zero >&2"}});
  EXPECT_EQ(1000000u, r.out.size());
  EXPECT_EQ(1000000u, r.err.size());
  EXPECT_TRUE(r.succeeded());
}

TEST(Run, KeepsAtMostTheCapAndDrainsTheRest) {
  RunRequest request{"sh", {"-c", "head -c 300000 /dev/zero; echo err >&2"}};
  request.max_stream_bytes = 1000;
  RunResult r = run(request);
  EXPECT_TRUE(r.succeeded());  // the child never blocked on a full pipe
  EXPECT_EQ(1000u, r.out.size());
  EXPECT_TRUE(r.out_cut);
  EXPECT_EQ("err\n", r.err);
  EXPECT_FALSE(r.err_cut);
  EXPECT_EQ(kMaxStreamBytes, RunRequest{}.max_stream_bytes);
}

TEST(Run, MissingProgramIsNotStarted) {
  RunResult r = run({"no-such-tool-korvel", {}});
  EXPECT_FALSE(r.started);
  EXPECT_EQ("No such file or directory (os error 2)", r.start_error);
  EXPECT_EQ("", stdout_text(r));
}

TEST(Run, ArgumentsReachTheProgramUnchanged) {
  const std::string odd = "it's \"$(x)\" `y`; | & \\ \n-z";
  RunResult r = run({"printf", {"%s", odd}});
  EXPECT_EQ(odd, r.out);
}

TEST(RunMany, ResultsComeBackInRequestOrder) {
  std::vector<RunRequest> requests;
  // Later requests finish first; with two at once the order of ending differs
  // from the order asked.
  for (int i = 0; i < 4; ++i) {
    requests.push_back({"sh", {"-c", "sleep 0.0" + std::to_string(8 - 2 * i) + "; echo " +
                                         std::to_string(i)}});
  }
  requests.push_back({"no-such-tool-korvel", {}});
  std::vector<RunResult> results = run_many(requests, 2);
  ASSERT_EQ(5u, results.size());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(std::to_string(i) + "\n", results[i].out);
  EXPECT_FALSE(results[4].started);
}

TEST(ProcessRunner, AChildGetsItsEnvironmentAndNothingOfTheProgramsOwn) {
  test::ScopedEnv planted("PERL5OPT", "-MEvil");
  test::ScopedEnv path("PATH", "/nowhere");
  Platform platform;
  platform.home = "/Users/someone";
  ProcessRunner runner(platform.child_environment());
  // env prints exactly what it was given; it is found on the child's PATH.
  RunResult r = runner.run({"env", {}});
  ASSERT_TRUE(r.succeeded()) << r.start_error << r.err;
  const std::string locale(kChildLocale);
  EXPECT_EQ("PATH=" + std::string(kSystemToolPath) + "\nLANG=" + locale + "\nLC_ALL=" + locale +
                "\nHOME=/Users/someone\n",
            r.out);
  // The bare functions give the fixed minimal one.
  EXPECT_EQ("PATH=" + std::string(kSystemToolPath) + "\nLANG=" + locale + "\nLC_ALL=" + locale + "\n",
            run({"env", {}}).out);
}

}  // namespace
}  // namespace medic
