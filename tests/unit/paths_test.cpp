#include "core/paths.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "support.h"

namespace medic {
namespace {

TEST(OsErrorText, DescriptionThenNumber) {
  EXPECT_EQ("Permission denied (os error 13)", os_error_text(13));
  EXPECT_EQ("Not a directory (os error 20)", os_error_text(20));
}

TEST(MakeDirs, CreatesParentsAndFailsUnderAFile) {
  test::TempDir dir;
  EXPECT_TRUE(make_dirs(dir.file("a/b/c")).has_value());
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("a/b/c")));
  EXPECT_TRUE(make_dirs(dir.file("a/b/c")).has_value());  // already there
  ASSERT_TRUE(write_file(dir.file("plain"), {"x"}).has_value());
  Result<void> r = make_dirs(dir.file("plain/sub"));
  ASSERT_FALSE(r.has_value());
  EXPECT_EQ("Not a directory (os error 20)", r.error());
}

TEST(ReplaceFileAtomically, ReplacesWholeOrLeavesTheOldFile) {
  test::TempDir dir;
  const std::string path = dir.file("state.json");
  ASSERT_TRUE(replace_file_atomically(path, "first").has_value());
  ASSERT_TRUE(replace_file_atomically(path, "second").has_value());
  EXPECT_EQ("second", read_file(path).value());

  // A target that is a non-empty folder cannot be replaced: the failure
  // carries the OS text and no temporary file is left behind.
  const std::string folder = dir.file("busy");
  ASSERT_TRUE(make_dirs(folder + "/inside").has_value());
  Result<void> r = replace_file_atomically(folder, "bytes");
  ASSERT_FALSE(r.has_value());
  EXPECT_NE(std::string::npos, r.error().find("(os error"));
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/inside"));
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) entries += e.exists();
  EXPECT_EQ(2, entries);  // state.json and busy only

  // A parent that is a file: nothing can be written, the error says why.
  Result<void> under_file = replace_file_atomically(path + "/x", "bytes");
  ASSERT_FALSE(under_file.has_value());
  EXPECT_EQ("Not a directory (os error 20)", under_file.error());
  EXPECT_EQ("second", read_file(path).value());
}

TEST(AppendLine, EachLineEndsWithALineFeed) {
  test::TempDir dir;
  const std::string path = dir.file("log.jsonl");
  ASSERT_TRUE(append_line(path, "one").has_value());
  ASSERT_TRUE(append_line(path, "two").has_value());
  EXPECT_EQ("one\ntwo\n", read_file(path).value());
}

TEST(AppendLine, OnlyToARegularFileAndWithoutWaiting) {
  test::TempDir dir;
  const std::string target = dir.file("elsewhere");
  ASSERT_TRUE(write_file(target, {"kept\n"}).has_value());
  struct Case {
    const char* name;
    std::function<void(const std::string& path)> plant;
  };
  const Case cases[] = {
      // No reader: a blocking open would wait for one forever.
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(0, ::mkfifo(path.c_str(), 0600)); }},
      {"a link to a file", [&](const std::string& path) { ASSERT_EQ(0, ::symlink(target.c_str(), path.c_str())); }},
      {"a folder", [](const std::string& path) { ASSERT_TRUE(make_dirs(path).has_value()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.file(std::string("log-") + c.name);
    c.plant(path);
    EXPECT_FALSE(append_line(path, "record").has_value());
  }
  EXPECT_EQ("kept\n", read_file(target).value());
}

TEST(AppendLine, AWriteCutShortIsTakenBack) {
  test::TempDir dir;
  const std::string path = dir.file("log.jsonl");
  ASSERT_TRUE(append_line(path, std::string(90, 'a')).has_value());
  {
    test::FileSizeLimit full(100);  // room for 9 more bytes only
    Result<void> r = append_line(path, std::string(20, 'b'));
    ASSERT_FALSE(r.has_value());
    EXPECT_EQ("File too large (os error 27)", r.error());
  }
  EXPECT_EQ(std::string(90, 'a') + "\n", read_file(path).value());
  ASSERT_TRUE(append_line(path, "c").has_value());
  EXPECT_EQ(std::string(90, 'a') + "\nc\n", read_file(path).value());
}

TEST(AppendLine, WaitsForAnotherWritersLock) {
  // Appends and their rollbacks happen under the lock, so a rollback can only
  // ever cut the bytes of its own record.
  test::TempDir dir;
  const std::string path = dir.file("log.jsonl");
  int other = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0666);
  ASSERT_GE(other, 0);
  ASSERT_EQ(0, ::flock(other, LOCK_EX));
  std::thread mine([&] { EXPECT_TRUE(append_line(path, "mine").has_value()); });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ("", read_file(path).value());  // still waiting
  ASSERT_EQ(6, ::write(other, "other\n", 6));
  ::close(other);  // releases the lock
  mine.join();
  EXPECT_EQ("other\nmine\n", read_file(path).value());
}

}  // namespace
}  // namespace medic
