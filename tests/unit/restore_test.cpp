#include "restore.h"

#include <gtest/gtest.h>

#include "fixes.h"

namespace medic {

void PrintTo(const RestoreStep& s, std::ostream* os) {
  *os << "{" << s.id << ", " << s.label << ", " << s.ok << ", \"" << s.detail << "\"}";
}

namespace {

// Runs a batch's script with a plain sh: the marker protocol without osascript.
std::vector<RestoreStep> run_locally(const std::vector<AdminJob>& jobs) {
  FixResult r = run_capture("sh", {"-c", batch_script(jobs)});
  EXPECT_TRUE(r.ok) << r.detail;
  return read_batch_output(jobs, r.detail);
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

TEST(AdminBatch, IdsThatPrefixEachOtherAndOddCharacters) {
  std::vector<AdminJob> jobs = {
      {"utun_destroy:utun1", "1", "echo one"},
      {"utun_destroy:utun10", "10", "echo ten; false"},
      {"it's $(x) `y`", "odd", "echo odd"},
  };
  std::vector<RestoreStep> steps = run_locally(jobs);
  EXPECT_EQ((RestoreStep{"utun_destroy:utun1", "1", true, "one"}), steps[0]);
  EXPECT_EQ((RestoreStep{"utun_destroy:utun10", "10", false, "ten"}), steps[1]);
  EXPECT_EQ((RestoreStep{"it's $(x) `y`", "odd", true, "odd"}), steps[2]);
}

TEST(ReadBatchOutput, CutShortOrOutOfOrder) {
  std::vector<AdminJob> jobs = {{"a", "A", ""}, {"b", "B", ""}, {"c", "C", ""}};
  const std::string miss(kMarkerNotFound);
  struct Case {
    const char* output;
    std::vector<RestoreStep> expected;
  };
  const Case cases[] = {
      // The script was cut short after the first job's begin marker of b.
      {"@@B:a@@\r\nfine\r\n@@E:a:0@@\r\n@@B:b@@\r\nhalf",
       {{"a", "A", true, "fine"}, {"b", "B", false, miss}, {"c", "C", false, miss}}},
      // An end marker before its begin marker does not count.
      {"@@E:a:0@@\n@@B:a@@\n@@B:b@@\n@@E:b: 0 \n@@B:c@@\n@@E:c:1@@",
       {{"a", "A", false, miss}, {"b", "B", true, "ok"}, {"c", "C", false, "ok"}}},
      {"", {{"a", "A", false, miss}, {"b", "B", false, miss}, {"c", "C", false, miss}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    EXPECT_EQ(c.expected, read_batch_output(jobs, c.output));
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

}  // namespace
}  // namespace medic
