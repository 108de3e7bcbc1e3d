#include "report.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <cerrno>
#include <time.h>

#include <filesystem>

#include "core/paths.h"
#include "logger.h"
#include "fake_runner.h"
#include "support.h"

namespace medic {
namespace {

// 5 March 2025, 11:07:09 UTC.
TimePoint march_fifth() {
  using namespace std::chrono;
  return sys_days{2025y / March / 5} + 11h + 7min + 9s;
}

// A Mac whose clock stands at `at`, in a zone `offset` from UTC.
struct ReportMac : test::FakeMac {
  explicit ReportMac(TimePoint at = march_fifth(), std::chrono::minutes offset = std::chrono::minutes(0)) {
    clock = test::FixedClock(at, offset);
  }
};

std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FileNameForm, LettersAndDigitsOfAnyScriptStay) {
  struct Case {
    const char* section;
    const char* name;
  };
  const Case cases[] = {
      {"Сеть — Проверка", "Сеть-Проверка"},
      {"Здоровье Mac", "Здоровье-Mac"},
      {"VPN", "VPN"},
      {"Мережа: перевірка", "Мережа-перевірка"},
      {"网络 检查", "网络-检查"},
      {"a/b", "a-b"},
      {"../../etc/passwd", "etc-passwd"},
      {"v1.2_beta", "v1-2-beta"},
      {"--  Сеть  --", "Сеть"},
      {"VPN 🔒 — scan", "VPN-scan"},
      {"٣ and ³", "٣-and-³"},  // digits of any kind
      {"Ǆemal", "Ǆemal"},       // case is kept
      {"— ... !?", ""},
      {"🙂", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    EXPECT_EQ(c.name, file_name_form(c.section));
  }
}

TEST(SaveReport, NameAndContentInTheLocalTime) {
  struct Case {
    const char* section;
    const char* content;
    const char* name;
    const char* file;
  };
  const Case cases[] = {
      {"Сеть — Проверка", "DNS: 1.1.1.1\nutun: нет", "Сеть-Проверка_2025-03-05_14-07-09.txt",
       "Сеть — Проверка — 2025-03-05 14:07:09\n========================================\n\n"
       "DNS: 1.1.1.1\nutun: нет\n"},
      {"Сеть — Восстановление", "ok\n", "Сеть-Восстановление_2025-03-05_14-07-09.txt",
       "Сеть — Восстановление — 2025-03-05 14:07:09\n========================================\n\n"
       "ok\n\n"},
      {"", "", "_2025-03-05_14-07-09.txt",
       " — 2025-03-05 14:07:09\n========================================\n\n\n"},
      {"Health/Security", "x", "Health-Security_2025-03-05_14-07-09.txt",
       "Health/Security — 2025-03-05 14:07:09\n========================================\n\nx\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    ReportMac mac(march_fifth(), std::chrono::hours(3));  // Moscow
    const Platform& platform = mac.platform;
    const std::string folder = mac.home.file("Documents/KorvelVPNMedic-Reports");
    Result<std::string> path = save_report(mac.ctx(), c.section, c.content);
    ASSERT_TRUE(path.has_value()) << path.error();
    EXPECT_EQ(folder + "/" + c.name, *path);
    EXPECT_EQ(std::vector<std::string>{c.name}, names_in(folder));  // never a subfolder
    EXPECT_EQ(c.file, read_file(*path).value());
    Json record = parse_json(read_file(action_log_path(platform).value()).value()).value();
    EXPECT_EQ("report", record["tab"]);
    EXPECT_EQ("save", record["action"]);
    Json detail = {{"path", *path}, {"section", c.section}};
    EXPECT_EQ(detail, record["detail"]);
  }
}

TEST(SaveReport, SameSecondReplacesAndLargeContentIsWhole) {
  ReportMac mac;
  test::TempDir& home = mac.home;
  ASSERT_TRUE(save_report(mac.ctx(), "VPN", "first").has_value());
  Result<std::string> second = save_report(mac.ctx(), "VPN", "second");
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(home.file("Documents/KorvelVPNMedic-Reports/VPN_2025-03-05_11-07-09.txt"), *second);
  EXPECT_EQ("VPN — 2025-03-05 11:07:09\n========================================\n\nsecond\n",
            read_file(*second).value());

  std::string big(10 * 1024 * 1024, 'x');
  big[0] = '\n';
  mac.clock = test::FixedClock(march_fifth() + std::chrono::seconds(1));
  Result<std::string> large = save_report(mac.ctx(), "Big", big);
  ASSERT_TRUE(large.has_value());
  std::string written = read_file(*large).value();
  ASSERT_EQ(report_heading(mac.clock, "Big", mac.clock.now()).size() + big.size() + 1, written.size());
  EXPECT_TRUE(written.ends_with(big + "\n"));
  EXPECT_EQ(2u, names_in(home.file("Documents/KorvelVPNMedic-Reports")).size());
}

TEST(SaveReport, AFailedSaveKeepsTheEarlierReport) {
  ReportMac mac;
  test::TempDir& home = mac.home;
  // The longest name a Mac's file system takes: 231 bytes of title and 24 of time.
  const std::string title(231, 'a');
  Result<std::string> first = save_report(mac.ctx(), title, "first");
  ASSERT_TRUE(first.has_value()) << first.error();
  const std::string before = read_file(*first).value();
  {
    test::FileSizeLimit full(4096);
    Result<std::string> second = save_report(mac.ctx(), title, std::string(8192, 'x'));
    ASSERT_FALSE(second.has_value());
    EXPECT_EQ("File too large (os error 27)", second.error());
  }
  EXPECT_EQ(before, read_file(*first).value());
  EXPECT_EQ(1u, names_in(home.file("Documents/KorvelVPNMedic-Reports")).size());
  std::string log = read_file(home.file("Library/Logs/NetworkMedic/log.jsonl")).value();
  EXPECT_EQ(1, std::count(log.begin(), log.end(), '\n'));  // the first save only
}

TEST(SaveReport, FailuresAnswerTheOsTextAndWriteNoRecord) {
  test::TempDir dir;
  ASSERT_TRUE(write_file(dir.file("file-home"), {"x"}).has_value());
  const std::string documents_file = dir.file("docs-file");
  ASSERT_TRUE(make_dirs(documents_file).has_value());
  ASSERT_TRUE(write_file(documents_file + "/Documents", {"x"}).has_value());
  const std::string taken = dir.file("taken");
  ASSERT_TRUE(
      make_dirs(taken + "/Documents/KorvelVPNMedic-Reports/VPN_2025-03-05_11-07-09.txt/inside")
          .has_value());
  struct Case {
    const char* name;
    std::optional<std::string> home;
    const char* section;
    std::string message;
  };
  const std::string long_title(300, 'a');
  const Case cases[] = {
      {"no home", std::nullopt, "VPN", "Не удалось определить папку Документы"},
      // The system's own texts and numbers: ENAMETOOLONG is 36 on Linux, 63 on macOS.
      {"home is a file", dir.file("file-home"), "VPN", os_error_text(ENOTDIR)},
      {"Documents is a file", documents_file, "VPN", os_error_text(ENOTDIR)},
      {"the name is a folder", taken, "VPN", os_error_text(EISDIR)},
      {"the name is too long", dir.file("long"), long_title.c_str(), os_error_text(ENAMETOOLONG)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportMac mac;
    Platform& platform = mac.platform;
    platform.home = c.home;
    Result<std::string> r = save_report(mac.ctx(), c.section, "content");
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ(c.message, r.error());
    if (c.home) {
      EXPECT_FALSE(std::filesystem::exists(action_log_path(platform).value()));
    }
  }
  EXPECT_TRUE(std::filesystem::is_directory(
      taken + "/Documents/KorvelVPNMedic-Reports/VPN_2025-03-05_11-07-09.txt/inside"));
}

TEST(ReportsDir, UnderDocumentsWithoutCreatingIt) {
  test::TempDir home;
  Platform platform = test::platform_with_home(home.path());
  EXPECT_EQ(home.file("Documents/KorvelVPNMedic-Reports"), reports_dir(platform));
  EXPECT_FALSE(std::filesystem::exists(home.file("Documents")));
  platform.home.reset();
  EXPECT_EQ(std::nullopt, reports_dir(platform));
}

}  // namespace
}  // namespace medic
