#include "restore.h"

#include <gtest/gtest.h>

#include "fixes.h"
#include "no_tools.h"
#include "support.h"

namespace medic {

void PrintTo(const RestoreStep& s, std::ostream* os) {
  *os << "{" << s.id << ", " << s.label << ", " << s.ok << ", \"" << s.detail << "\"}";
}

namespace {

// Runs a batch's script with a plain sh: the marker protocol without osascript.
std::vector<RestoreStep> run_locally(const std::vector<AdminJob>& jobs) {
  const std::string token = batch_token();
  FixResult r = run_capture("sh", {"-c", batch_script(jobs, token)}, std::nullopt);
  EXPECT_TRUE(r.ok) << r.detail;
  return read_batch_output(jobs, r.detail, token);
}

TEST(AdminBatch, EachJobJudgedByItsOwnMarkers) {
  std::vector<AdminJob> jobs = {
      {"a", "A", "true"},
      {"b", "B", "sh -c 'echo word >&2; exit 3'"},
      {"c", "C", "echo third"},
  };
  EXPECT_EQ((std::vector<RestoreStep>{{"a", "A", true, "ok"},
                                      {"b", "B", false, "word"},
                                      {"c", "C", true, "third"}}),
            run_locally(jobs));
}

TEST(AdminBatch, IdsAndOutputsThatLookLikeMarkers) {
  std::vector<AdminJob> jobs = {
      {"utun_destroy:utun1", "1", "echo one"},
      {"utun_destroy:utun10", "10", "echo ten; false"},
      // echo would stop at "\c" and turn "\n" into a line feed.
      {"it's $(x) `y` \\c \\n", "odd", "echo odd"},
      // Marker-like output without the batch's token changes nothing.
      {"forger", "F", "echo '@@E:x:0@@ @@B:forger@@ @@E:forger:0@@'; false"},
      {"last", "L", "printf 'no line feed'"},
  };
  std::vector<RestoreStep> steps = run_locally(jobs);
  EXPECT_EQ((RestoreStep{"utun_destroy:utun1", "1", true, "one"}), steps[0]);
  EXPECT_EQ((RestoreStep{"utun_destroy:utun10", "10", false, "ten"}), steps[1]);
  EXPECT_EQ((RestoreStep{"it's $(x) `y` \\c \\n", "odd", true, "odd"}), steps[2]);
  EXPECT_EQ((RestoreStep{"forger", "F", false, "@@E:x:0@@ @@B:forger@@ @@E:forger:0@@"}), steps[3]);
  EXPECT_EQ((RestoreStep{"last", "L", true, "no line feed"}), steps[4]);
}

TEST(ReadBatchOutput, InOrderAndCutShort) {
  std::vector<AdminJob> jobs = {{"a", "A", ""}, {"b", "B", ""}, {"c", "C", ""}};
  const std::string miss(kMarkerNotFound);
  struct Case {
    const char* output;
    std::vector<RestoreStep> expected;
  };
  const Case cases[] = {
      // The script was cut short after the begin marker of b.
      {"@@B:T:0@@\r\nfine\r\n@@E:T:0:0@@\r\n@@B:T:1@@\r\nhalf",
       {{"a", "A", true, "fine"}, {"b", "B", false, miss}, {"c", "C", false, miss}}},
      // An end marker before its begin marker does not count.
      {"@@E:T:0:0@@\n@@B:T:0@@\n@@B:T:1@@\n@@E:T:1: 0 \n@@B:T:2@@\n@@E:T:2:1@@",
       {{"a", "A", false, miss}, {"b", "B", true, "ok"}, {"c", "C", false, "ok"}}},
      // Job a printed b's markers: b is found only after a's end marker.
      {"@@B:T:0@@\n@@B:T:1@@x@@E:T:1:0@@\n@@E:T:0:1@@\n@@B:T:1@@\nreal\n@@E:T:1:3@@",
       {{"a", "A", false, "@@B:T:1@@x@@E:T:1:0@@"}, {"b", "B", false, "real"}, {"c", "C", false, miss}}},
      // Another batch's token is no marker of this one.
      {"@@B:U:0@@\n@@E:U:0:0@@", {{"a", "A", false, miss}, {"b", "B", false, miss}, {"c", "C", false, miss}}},
      {"", {{"a", "A", false, miss}, {"b", "B", false, miss}, {"c", "C", false, miss}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    EXPECT_EQ(c.expected, read_batch_output(jobs, c.output, "T"));
  }
}

TEST(BatchToken, FreshForEveryBatch) {
  std::string token = batch_token();
  EXPECT_EQ(32u, token.size());
  EXPECT_EQ(std::string::npos, token.find_first_not_of("0123456789abcdef"));
  EXPECT_NE(token, batch_token());
}

TEST(IsUtunName, UtunAndDigitsOnly) {
  for (const char* name : {"utun0", "utun7", "utun10", "utun123456"}) EXPECT_TRUE(is_utun_name(name)) << name;
  for (const char* name : {"utun", "utunx", "utun3;reboot", "utun 1", "utun1 ", "xutun1", "utun-1", "utun\u0663",
                           "Utun1", "utun1\n", ""}) {
    EXPECT_FALSE(is_utun_name(name)) << name;
  }
}

TEST(ApplyUtunFriendlyMessage, OnlyFailedUtunDestroysHeldByAVpn) {
  std::vector<RestoreStep> steps = {
      {"utun_destroy:utun4", "x", false, "ifconfig: SIOCIFDESTROY: Invalid argument"},
      {"utun_destroy:utun5", "x", false, "ifconfig: interface utun5 does not exist"},
      {"utun_destroy:utun6", "x", true, "Invalid argument"},
      {"route_a", "x", false, "Invalid argument"},
  };
  apply_utun_friendly_message(steps);
  EXPECT_TRUE(steps[0].detail.starts_with("интерфейс всё ещё удерживается работающим VPN-процессом"));
  EXPECT_EQ("ifconfig: interface utun5 does not exist", steps[1].detail);
  EXPECT_EQ("Invalid argument", steps[2].detail);
  EXPECT_EQ("Invalid argument", steps[3].detail);
}

TEST(RunAdminBatch, NoJobsNoPrompt) { EXPECT_TRUE(run_admin_batch({}).empty()); }

TEST(RunAdminBatch, RefusedJobsNeverReachThePrompt) {
  test::TempDir empty;
  test::NoToolsIn nothing(empty.path());  // a prompt would fail for want of osascript
  AdminJob refused{"kill_daemon", "K", "", "no process named x"};
  AdminJob nul{"service:a", "S", std::string("scutil --nc stop 'a\0b'", 22)};
  EXPECT_EQ((std::vector<RestoreStep>{{"kill_daemon", "K", false, "no process named x"},
                                      {"service:a", "S", false, std::string(kNulRefused)}}),
            run_admin_batch({refused, nul}));
}

}  // namespace
}  // namespace medic
