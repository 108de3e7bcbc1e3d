#include "health.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "core/folders.h"
#include "core/paths.h"
#include "core/text.h"
#include "logger.h"
#include "fake_runner.h"
#include "in_folder.h"
#include "support.h"

namespace medic {
namespace {

using test::read_fixture;
using Strings = std::vector<std::string>;

constexpr const char* kHeader =
    "USER              PID  %CPU %MEM      VSZ    RSS   TT  STAT STARTED      TIME COMMAND\n";

// A `ps aux` row with the given pid, shares and command.
std::string row(const std::string& pid, const std::string& cpu, const std::string& mem,
                const std::string& command = "/bin/x") {
  return "me " + pid + " " + cpu + " " + mem + " 4268000 12000 ?? S 9:15AM 0:01.20 " + command + "\n";
}

Strings pids(const std::vector<ProcessInfo>& rows) {
  Strings out;
  for (const ProcessInfo& r : rows) out.push_back(r.pid);
  return out;
}

TEST(ParsePsAux, RecordedOutputs) {
  std::vector<ProcessInfo> first = parse_ps_aux(read_fixture("ps-aux/1.txt"));
  ASSERT_EQ(7u, first.size());
  // Each row names its program as a careful reader would: arguments are
  // not part of it, a name inside an app bundle may hold spaces.
  EXPECT_EQ((ProcessInfo{"1", "0.0", "0.1", "/sbin/launchd", "launchd"}), first[0]);
  EXPECT_EQ((ProcessInfo{"52", "0.0", "0.1", "/usr/libexec/UserEventAgent (System)", "UserEventAgent"}), first[1]);
  EXPECT_EQ((ProcessInfo{"62", "0.0", "0.0", "/System/Library/CoreServices/appleeventsd --server", "appleeventsd"}),
            first[6]);

  std::vector<ProcessInfo> second = parse_ps_aux(read_fixture("ps-aux/3.txt"));
  ASSERT_EQ(5u, second.size());
  EXPECT_EQ((ProcessInfo{"10344", "4.5", "20.6", "/Applications/IntelliJ IDEA 14.app/Contents/MacOS/idea", "idea",
                         "IntelliJ IDEA 14"}),
            second[0]);
  EXPECT_EQ("/Applications/Google Chrome.app/Contents/MacOS/Google Chrome", second[4].command);
  EXPECT_EQ("Google Chrome", second[4].program);
  EXPECT_EQ(std::nullopt, second[4].app);  // the same name as its app
}

TEST(ParsePsAux, ShortLinesAndSpacing) {
  // Ten columns are skipped, not padded; runs of spaces in a command collapse.
  std::string text = std::string(kHeader) + "me 7 1.0 2.0 1 2 ?? S 9:15AM 0:01.20\n" +
                     "me  8   3.0  4.0 1 2 ?? S 9:15AM 0:01.20 /bin/x   --flag\t value\r\n";
  EXPECT_EQ((std::vector<ProcessInfo>{{"8", "3.0", "4.0", "/bin/x --flag value", "x"}}), parse_ps_aux(text));
  EXPECT_EQ(std::vector<ProcessInfo>{}, parse_ps_aux(kHeader));
  EXPECT_EQ(std::vector<ProcessInfo>{}, parse_ps_aux(""));
}

TEST(TopProcesses, RanksStablyAndKeepsTen) {
  std::string many = kHeader;
  for (int i = 1; i <= 25; ++i) many += row(std::to_string(i), std::to_string(i % 7), std::to_string(i));
  std::vector<ProcessInfo> rows = parse_ps_aux(many);
  EXPECT_EQ((Strings{"6", "13", "20", "5", "12", "19", "4", "11", "18", "25"}), pids(top_processes(rows, false)));
  EXPECT_EQ((Strings{"25", "24", "23", "22", "21", "20", "19", "18", "17", "16"}),
            pids(top_processes(rows, true)));

  // A share that is not a number counts as 0: after every positive one. A
  // decimal comma is how ps prints under a Russian locale.
  std::string odd = std::string(kHeader) + row("1", "n/a", "0.5") + row("2", "0.0", "nan") +
                    row("3", "0.1", "1e1") + row("4", "12,5", "0.7") + row("5", "-1.0", "0.6");
  rows = parse_ps_aux(odd);
  EXPECT_EQ((Strings{"4", "3", "1", "2", "5"}), pids(top_processes(rows, false)));
  EXPECT_EQ((Strings{"4", "5", "1", "2", "3"}), pids(top_processes(rows, true)));
  EXPECT_EQ(Strings{}, pids(top_processes({}, false)));
}

TEST(DiskUsedPercent, FromSizeAndAvailNotCapacity) {
  struct Case {
    std::string df;
    std::optional<int> expected;
  };
  const Case cases[] = {
      // The system volume's Capacity says 76% on a disk with 3.6 GiB of 228 free.
      {"Filesystem     Size   Used  Avail Capacity iused ifree %iused  Mounted on\n"
       "/dev/disk3s1s1 228Gi  11Gi  3.6Gi    76%    356k   38M    1%   /\n",
       98},
      {test::read_fixture("df-h/4.txt"), 99},  // 1.8Ti, 15Gi free, "44%"
      {test::read_fixture("df-h/1.txt"), 45},  // only the "/" row counts
      {test::read_fixture("df-h/2.txt"), 5},
      {"Filesystem Size Used Avail Capacity Mounted on\nmap auto_home 0Bi 0Bi 0Bi 100% /\n", std::nullopt},
      {"Filesystem Size Used Avail Capacity Mounted on\n/dev/disk1 100G 50G 50,5G 50% /\n", 49},
      {"/dev/disk1 100Gi 1Gi 200Gi 1% /\n", std::nullopt},  // more free than the disk holds
      {"/dev/disk1 x y z 1% /\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, disk_used_percent(c.df)) << c.df;
}

TEST(ParseLoginItems, OnePerLine) {
  struct Case {
    const char* text;
    Strings expected;
  };
  const Case cases[] = {
      {"Alpha\nBeta Gamma\nDelta\n", {"Alpha", "Beta Gamma", "Delta"}},
      {"", {}},
      {"\n", {}},
      {"  One\n", {"One"}},
      // A name may hold ", " itself.
      {"Backup, Sync & Share\r\n\nB,C\n", {"Backup, Sync & Share", "B,C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.expected, parse_login_items(c.text));
  }
}

TEST(ListDirPlistNames, NamesOnlyAndValidTextOnly) {
  test::TempDir dir;
  for (const char* name : {"a.plist", "b.PLIST", "c.plist.bak", ".plist"}) {
    ASSERT_TRUE(write_file(dir.file(name), {""}).has_value());
  }
  if (test::takes_non_utf8_names(dir.path(), "a list name that is not UTF-8")) {
    ASSERT_TRUE(write_file(dir.file("\xff.plist"), {""}).has_value());
  }
  ASSERT_TRUE(make_dirs(dir.file("d.plist")).has_value());
  Strings names = list_dir_plist_names(dir.path());
  std::sort(names.begin(), names.end());
  EXPECT_EQ((Strings{".plist", "a.plist", "d.plist"}), names);
  EXPECT_EQ(Strings{}, list_dir_plist_names(dir.file("missing")));
  EXPECT_EQ(Strings{}, list_dir_plist_names(dir.file("a.plist")));
}

TEST(CheckMacHealth, UnreadableFoldersAndMissingToolsStillGiveARecord) {
  // LaunchDaemons is a file; without a home folder the user folder is the
  // relative one, read from the working folder.
  test::TempDir root, work, home;
  ASSERT_TRUE(make_dirs(root.file("Library/LaunchAgents")).has_value());
  ASSERT_TRUE(write_file(root.file("Library/LaunchAgents/x.plist"), {""}).has_value());
  ASSERT_TRUE(write_file(root.file("Library/LaunchDaemons"), {"not a folder"}).has_value());
  ASSERT_TRUE(make_dirs(work.file("Library/LaunchAgents/mine.plist")).has_value());
  // No tool answers: the fake runner starts none.
  test::FakeMac mac;
  Platform& platform = mac.platform;
  platform.sysroot = root.path();
  platform.home = std::nullopt;
  HealthReport report;
  {
    test::InFolder in_work(work.path());
    report = check_mac_health(mac.ctx());
  }
  EXPECT_EQ(R"({"top_cpu":[],"top_mem":[],"login_items":[],"launch_agents_user":["mine.plist"],)"
            R"("launch_agents_system":["x.plist"],"launch_daemons_system":[],"disk_free":"","disk_used_percent":null,)"
            R"("disk_size_bytes":null,"disk_available_bytes":null,"incomplete":[]})",
            to_text(report.to_json()));

  // With a home, the record lands in its log, counting the unreadable folder as 0.
  platform.home = home.path();
  {
    test::InFolder in_work(work.path());
    (void)check_mac_health(mac.ctx());
  }
  auto log = read_file(*action_log_path(platform));
  ASSERT_TRUE(log.has_value());
  ASSERT_EQ(1u, split_lines(*log).size());
  Json record = Json::parse(split_lines(*log)[0]);
  EXPECT_EQ("health", record["tab"]);
  EXPECT_EQ("check", record["action"]);
  EXPECT_EQ(
      R"({"launch_agents_system":1,"launch_agents_user":0,"launch_daemons_system":0,"top_cpu_count":0})",
      to_text(record["detail"]));
}

}  // namespace
}  // namespace medic
