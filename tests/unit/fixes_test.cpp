#include "fixes.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "core/paths.h"
#include "core/process.h"
#include "core/text.h"
#include "fake_runner.h"
#include "printers.h"
#include "support.h"

namespace medic {

namespace {

using namespace std::chrono_literals;

TEST(RunCapture, SuccessIsExitZeroAndTextIsTrimmed) {
  struct Case {
    const char* script;
    FixResult expected;
  };
  const Case cases[] = {
      {"printf '  out \\n\\n'; echo err >&2", {true, "out"}},
      {"echo only-out; exit 1", {false, ""}},  // stdout is dropped on failure
      {"printf '\\n\\n\\n'", {true, ""}},
      {"echo ' boom ' >&2; exit 3", {false, "boom"}},
      {"printf 'a\\377b'", {true, "a\xEF\xBF\xBD" "b"}},
      {"kill -9 $$", {false, ""}},
      {"echo partial; sleep 30", {false, "timed out", Code::timed_out}},
  };
  test::LocalMac mac;
  const Context ctx = mac.ctx();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(c.expected, run_capture(ctx, "sh", {"-c", c.script}, 2000ms));
  }
  // Only the program's own tools start: nothing is looked up by another name.
  EXPECT_EQ((FixResult{false, "not one of the program's tools: no-such-tool-korvel"}),
            run_capture(ctx, "no-such-tool-korvel", {}, 2000ms));
  // The OS would cut the argument at the NUL: nothing starts.
  EXPECT_EQ((FixResult{false, "an argument holds a NUL byte"}),
            run_capture(ctx, "sh", {"-c", std::string("echo a\0; touch x", 15)}, 2000ms));
}

TEST(RunCapture, SaysWhenItsOutputWasCut) {
  test::LocalMac mac;
  FixResult r = run_capture(mac.ctx(), "sh", {"-c", "head -c 17000000 /dev/zero | tr '\\0' x"}, std::nullopt);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(kMaxStreamBytes + std::string("\n(output cut at 16 MiB)").size(), r.detail.size());
  EXPECT_TRUE(r.detail.ends_with("x\n(output cut at 16 MiB)"));
}

// The program's own shell texts say how they ended by their exit status,
// and never pass a tool's own status on as one of theirs. A stand-in
// launchctl answers with the statuses the environment gives it.
TEST(OwnShellTexts, EndWithStatusesThatCarryTheirCodes) {
  test::LocalMac mac;
  const std::string bin = mac.home.path() + "/bin";
  ASSERT_TRUE(make_dirs(bin));
  // Each subcommand exits with the status its file in the folder holds (0
  // without one): a child's environment is the program's own, never the test's.
  auto status = [&](const char* of) { return "\"$(cat '" + bin + "/" + of + "' 2>/dev/null || echo 0)\""; };
  ASSERT_TRUE(replace_file_atomically(bin + "/launchctl",
                                "#!/bin/sh\ncase \"$1\" in\n"
                                "bootout) exit " + status("LC_BOOTOUT") + ";;\ndisable) exit " + status("LC_DISABLE") +
                                    ";;\nenable) exit " + status("LC_ENABLE") + ";;\nprint) exit " + status("LC_PRINT") +
                                    ";;\nbootstrap) echo 'Bootstrap failed: 5: Input/output error'; exit " +
                                    status("LC_BOOTSTRAP") + ";;\nesac\n"));
  ASSERT_EQ(0, ::chmod((bin + "/launchctl").c_str(), 0755));
  mac.platform.tool_search_path = bin + ":" + mac.platform.tool_search_path;
  ProcessRunner runner(mac.platform.child_environment());
  const Context ctx{mac.platform, runner, mac.clock};
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> statuses;
    std::string text;
    bool ok;
    std::optional<Code> code;
  };
  const std::string off = bootout_or_disable_shell("gui/501", "/L/x.plist", std::string("com.x"));
  const std::string on = turn_on_shell("gui/501", std::string("com.x"), "/L/x.plist");
  const Case cases[] = {
      {"unloaded", {}, off, true, std::nullopt},
      {"disabled only", {{"LC_BOOTOUT", "5"}}, off, true, Code::disabled_only},
      {"both fail", {{"LC_BOOTOUT", "5"}, {"LC_DISABLE", "1"}}, off, false, std::nullopt},
      // A tool that happens to exit with one of the program's statuses.
      {"disable exits 80", {{"LC_BOOTOUT", "5"}, {"LC_DISABLE", "80"}}, off, false, std::nullopt},
      {"bootout exits 80", {{"LC_BOOTOUT", "80"}, {"LC_DISABLE", "1"}}, off, false, std::nullopt},
      {"turned on", {}, on, true, std::nullopt},
      {"loaded already", {{"LC_BOOTSTRAP", "5"}}, on, true, Code::already_on},
      {"not loaded", {{"LC_BOOTSTRAP", "5"}, {"LC_PRINT", "113"}}, on, false, std::nullopt},
      {"enable exits 81", {{"LC_ENABLE", "81"}}, on, false, std::nullopt},
      // Nothing runs under pid 99998 here; this test runs another program
      // than the one named, so it is never signalled.
      {"ended", {}, guarded_kill_shell("99998", "x"), false, Code::no_such_process},
      {"ended, as wanted", {}, guarded_kill_shell("99998", "x", IfEnded::done), true, Code::already_ended},
      {"another program", {}, guarded_kill_shell(std::to_string(::getpid()), "no-such-program-x"), false,
       Code::not_signalled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* name : {"LC_BOOTOUT", "LC_DISABLE", "LC_ENABLE", "LC_PRINT", "LC_BOOTSTRAP"}) {
      std::filesystem::remove(bin + "/" + name);
    }
    for (const auto& [name, value] : c.statuses) ASSERT_TRUE(replace_file_atomically(bin + "/" + name, value));
    FixResult r = run_own_shell(ctx, c.text);
    EXPECT_EQ(c.ok, r.ok) << r.detail;
    EXPECT_EQ(c.code, r.code);
    EXPECT_EQ(c.code.has_value(), r.to_json().contains("detail_code"));
  }
}

// Through the password prompt a failing text's status is osascript's error
// number; -128 is the prompt cancelled, in any language. Only a text of the
// program's own says more with its status: a tool's 80 to 85 (spctl,
// launchctl) is a plain failure.
TEST(OsascriptAdmin, ReadsTheCancelAndTheTextsStatusFromTheErrorNumber) {
  struct Case {
    std::string err;
    Statuses statuses;
    bool ok;
    std::optional<Code> code;
  };
  const std::string own_84 = "0:312: execution error: process 813 now runs another program: not signalled (84)";
  auto status = [](int n) { return "0:40: execution error: The command exited with a non-zero status. (" + std::to_string(n) + ")"; };
  const Case cases[] = {
      {test::read_fixture("osascript-errors/1.txt"), Statuses::tool, false, Code::prompt_cancelled},
      {"0:43: execution error: Отменено пользователем. (-128)", Statuses::own, false, Code::prompt_cancelled},
      {test::read_fixture("osascript-errors/3.txt"), Statuses::own, false, std::nullopt},
      {test::read_fixture("osascript-errors/4.txt"), Statuses::own, false, std::nullopt},
      {own_84, Statuses::own, false, Code::not_signalled},
      {status(80), Statuses::own, true, Code::disabled_only},
      {status(85), Statuses::own, true, Code::record_kept},
      {status(1), Statuses::own, false, std::nullopt},
      {own_84, Statuses::tool, false, std::nullopt},
      {status(80), Statuses::tool, false, std::nullopt},
      {status(81), Statuses::tool, false, std::nullopt},
      {status(82), Statuses::tool, false, std::nullopt},
      {status(83), Statuses::tool, false, std::nullopt},
      {status(85), Statuses::tool, false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err + (c.statuses == Statuses::own ? " (own)" : " (tool)"));
    test::FakeMac mac;
    mac.runner.on({"osascript"}, test::failed(c.err));
    FixResult r = osascript_admin(mac.ctx(), "true", AdminPurpose::fix, c.statuses);
    EXPECT_EQ(c.ok, r.ok);
    EXPECT_EQ(c.code, r.code);
  }
}

TEST(SanitizePid, DecimalInThePidRangeAndNotOurOwn) {
  struct Case {
    std::string text;
    std::optional<std::string> pid;
  };
  const Case cases[] = {
      {"4242", "4242"},   {" 4242\n", "4242"}, {"007", "7"},    {"\u00A012\u3000", "12"},
      {"2", "2"},         {"99999", "99999"},  {"", std::nullopt}, {"   ", std::nullopt},
      {"42 42", std::nullopt}, {"+1", std::nullopt}, {"-1", std::nullopt}, {"42a", std::nullopt},
      {"٤٢", std::nullopt},
      // The kernel, launchd, past the range, and what macOS kill would read as -1.
      {"0", std::nullopt}, {"1", std::nullopt}, {"00001", std::nullopt}, {"100000", std::nullopt},
      {"4294967295", std::nullopt}, {"99999999999999999999999999", std::nullopt},
      {"777", std::nullopt}, {"0777", std::nullopt},  // the program's own
  };
  for (const Case& c : cases) EXPECT_EQ(c.pid, sanitize_pid(c.text, 777)) << c.text;
}

TEST(ShellSingleQuote, OneWordWhateverTheText) {
  EXPECT_EQ("'it'\\''s'", shell_single_quote("it's"));
  EXPECT_EQ("''", shell_single_quote(""));
  // Whatever the text, sh reads it back as exactly that one word.
  test::LocalMac mac;
  const Context ctx = mac.ctx();
  for (const std::string text : {"it's", "a \"b\" $(touch x) `y` ; | & \\ \n -z", "''", "\xFF"}) {
    FixResult r = run_capture(ctx, "sh", {"-c", "printf %s " + shell_single_quote(text) + "; echo ."}, std::nullopt);
    EXPECT_EQ(decode_utf8(text) + ".", r.detail);
  }
}

// However much of the caller's environment osascript hands the root shell,
// root's text starts from its own: Perl's and the shell's start-up
// variables never reach shasum or sh as root.
TEST(CleanRootShell, RootsTextRunsInAFreshEnvironment) {
  const Environment poisoned = {"PATH=/usr/bin:/bin", "PERL5OPT=-MEvil", "PERL5LIB=/tmp/evil", "ENV=/tmp/evil.sh",
                                "HOME=/Users/someone", "LC_ALL=tr_TR.UTF-8", "MEDIC_SIM_STATE=/sim/state.json"};
  RunResult r = run({"sh", {"-c", clean_root_shell("env; echo \"it's $0\"")}}, poisoned);
  ASSERT_TRUE(r.succeeded()) << r.err;
  const std::vector<std::string> lines = split_lines(r.out);
  auto has = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
  EXPECT_TRUE(has("HOME=/var/root")) << r.out;
  EXPECT_TRUE(has("LC_ALL=" + std::string(kChildLocale))) << r.out;
  EXPECT_TRUE(has("it's sh")) << r.out;
  for (const std::string& line : lines) {
    EXPECT_FALSE(line.starts_with("PERL5") || line.starts_with("ENV=")) << line;
  }
  // The simulated Mac's own variables go along where the test seams are.
  EXPECT_TRUE(has("MEDIC_SIM_STATE=/sim/state.json")) << r.out;
}

TEST(AdminApplescript, EscapesBackslashesThenQuotes) {
  EXPECT_EQ(R"(do shell script "echo \\\" 'x'" with administrator privileges)",
            admin_applescript(R"(echo \" 'x')"));
}

TEST(BootoutOrDisableShell, WithAndWithoutALabel) {
  test::FakeMac mac;
  // plutil knows one property list.
  mac.runner.on({"plutil"}, [](const test::Argv& argv) {
    return argv.back().find("labelled") != std::string::npos ? test::printed(R"({"Label":"com.x'y"})")
                                                              : test::failed("bad plist");
  });
  const std::string labelled = mac.home.file("labelled it's.plist"), other = mac.home.file("other.plist");
  ASSERT_TRUE(write_file(labelled, {"x"}).has_value());
  ASSERT_TRUE(write_file(other, {"x"}).has_value());
  ASSERT_EQ(0, ::mkfifo(mac.home.file("labelled-fifo.plist").c_str(), 0644));
  EXPECT_EQ("{ launchctl bootout gui/$(id -u) " + shell_single_quote(labelled) +
                " || { { launchctl disable gui/$(id -u)/'com.x'\\''y' || false; } && (exit 80); }; }",
            bootout_or_disable_shell(mac.ctx(), user_domain(), labelled));
  EXPECT_EQ("{ launchctl bootout system '" + other + "' || false; }",
            bootout_or_disable_shell(mac.ctx(), "system", other));
  // Only a regular file is read: a FIFO would hold plutil until its time limit.
  EXPECT_EQ("{ launchctl bootout system '" + mac.home.file("labelled-fifo.plist") + "' || false; }",
            bootout_or_disable_shell(mac.ctx(), "system", mac.home.file("labelled-fifo.plist")));
  EXPECT_EQ((std::vector<test::Argv>{{"plutil", "-convert", "json", "-o", "-", labelled},
                                     {"plutil", "-convert", "json", "-o", "-", other}}),
            mac.runner.calls());
}

TEST(CheckedDaemonPlist, AsRootOnlyRootOwnedRegularFilesDirectlyInTheFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "runs as root only: it owns and gives away files";
  test::TempDir root, home;
  Platform platform = test::platform_with_home(home.path());
  platform.sysroot = root.path();
  const std::string daemons = root.file("Library/LaunchDaemons");
  ASSERT_TRUE(make_dirs(daemons + "/sub").has_value());
  ASSERT_TRUE(make_dirs(home.file("Downloads/LaunchDaemons")).has_value());
  for (const std::string& file : {daemons + "/good.plist", daemons + "/sub/deep.plist",
                                  daemons + "/theirs.plist", home.file("Downloads/LaunchDaemons/x.plist")}) {
    ASSERT_TRUE(write_file(file, {"<plist/>"}).has_value());
  }
  ASSERT_EQ(0, ::chown((daemons + "/theirs.plist").c_str(), 1, 1));
  ASSERT_EQ(0, ::symlink((daemons + "/good.plist").c_str(), (daemons + "/link.plist").c_str()));
  ASSERT_EQ(0, ::mkfifo((daemons + "/fifo.plist").c_str(), 0644));
  ASSERT_EQ(0, ::symlink(daemons.c_str(), root.file("daemons-link").c_str()));

  const std::string refused = "refused as administrator: ";
  struct Case {
    std::string path;
    std::string answer;  // the path to act on, or the refusal
  };
  const Case cases[] = {
      {daemons + "/good.plist", daemons + "/good.plist"},
      // The folder is resolved; the file keeps its name.
      {root.file("daemons-link/good.plist"), daemons + "/good.plist"},
      {daemons + "/sub/../good.plist", daemons + "/good.plist"},
      {home.file("Downloads/LaunchDaemons/x.plist"), refused + "not directly in /Library/LaunchDaemons"},
      {daemons + "/sub/deep.plist", refused + "not directly in /Library/LaunchDaemons"},
      {daemons + "/../LaunchDaemons2/x.plist", refused + "not directly in /Library/LaunchDaemons"},
      {daemons + "/", refused + "not directly in /Library/LaunchDaemons"},
      {daemons + "/..", refused + "not directly in /Library/LaunchDaemons"},
      {"x.plist", refused + "not a file in /Library/LaunchDaemons"},
      {daemons + "/link.plist", refused + "a symbolic link"},
      {daemons + "/fifo.plist", refused + "not a regular file"},
      {daemons + "/theirs.plist", refused + "not owned by root"},
      {daemons + "/missing.plist", refused + "No such file or directory (os error 2)"},
      {daemons + std::string("/good.plist\0x", 13), refused + "not a file in /Library/LaunchDaemons"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Result<std::string> checked = checked_daemon_plist(platform, c.path);
    EXPECT_EQ(c.answer, checked ? *checked : checked.error());
  }
}

}  // namespace
}  // namespace medic
