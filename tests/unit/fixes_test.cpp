#include "fixes.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "core/paths.h"
#include "core/text.h"
#include "support.h"

namespace medic {

void PrintTo(const FixResult& r, std::ostream* os) { *os << "{" << r.ok << ", \"" << r.detail << "\"}"; }

namespace {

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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(c.expected, run_capture("sh", {"-c", c.script}));
  }
  EXPECT_EQ((FixResult{false, "No such file or directory (os error 2)"}),
            run_capture("no-such-tool-korvel", {}));
}

TEST(SanitizePid, DigitsOnly) {
  struct Case {
    const char* text;
    std::optional<std::string> pid;
  };
  const Case cases[] = {
      {"4242", "4242"},   {" 4242\n", "4242"}, {"007", "007"},   {"", std::nullopt},
      {"   ", std::nullopt}, {"42 42", std::nullopt}, {"+1", std::nullopt}, {"-1", std::nullopt},
      {"42a", std::nullopt}, {"٤٢", std::nullopt}, {"\u00A012\u3000", "12"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.pid, sanitize_pid(c.text)) << c.text;
}

TEST(ShellSingleQuote, OneWordWhateverTheText) {
  EXPECT_EQ("'it'\\''s'", shell_single_quote("it's"));
  EXPECT_EQ("''", shell_single_quote(""));
  // Whatever the text, sh reads it back as exactly that one word.
  for (const std::string text : {"it's", "a \"b\" $(touch x) `y` ; | & \\ \n -z", "''", "\xFF"}) {
    FixResult r = run_capture("sh", {"-c", "printf %s " + shell_single_quote(text) + "; echo ."});
    EXPECT_EQ(decode_utf8(text) + ".", r.detail);
  }
}

TEST(AdminApplescript, EscapesBackslashesThenQuotes) {
  EXPECT_EQ(R"(do shell script "echo \\\" 'x'" with administrator privileges)",
            admin_applescript(R"(echo \" 'x')"));
}

TEST(BootoutOrDisableShell, WithAndWithoutALabel) {
  test::TempDir dir;
  // A stand-in plutil that knows one property list.
  ASSERT_TRUE(write_file(dir.file("plutil"),
                         {"#!/bin/sh\ncase \"$5\" in *labelled*) printf '{\"Label\":\"com.x'\\''y\"}';; "
                          "*) echo 'bad plist' >&2; exit 1;; esac\n"})
                  .has_value());
  ASSERT_EQ(0, ::chmod(dir.file("plutil").c_str(), 0755));
  std::string old_path = getenv("PATH");
  setenv("PATH", (dir.path() + ":" + old_path).c_str(), 1);
  EXPECT_EQ("(launchctl bootout gui/$(id -u) '/L/labelled it'\\''s.plist' && echo BOOTOUT_OK) || "
            "(launchctl disable gui/$(id -u)/'com.x'\\''y' && echo DISABLE_ONLY_OK)",
            bootout_or_disable_shell("gui/$(id -u)", "/L/labelled it's.plist"));
  EXPECT_EQ("launchctl bootout system '/L/other.plist' && echo BOOTOUT_OK",
            bootout_or_disable_shell("system", "/L/other.plist"));
  setenv("PATH", old_path.c_str(), 1);
}

}  // namespace
}  // namespace medic
