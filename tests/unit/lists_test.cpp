// The lists the program keeps once, held against every place that must
// agree with them: the tools against the fakes, readers and recordings; the
// languages against every table of texts; the contract against the
// window's copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "commands.h"
#include "core/paths.h"
#include "core/platform.h"
#include "fixes.h"
#include "shell/behaviour.h"
#include "support.h"

namespace medic {
namespace {

namespace fs = std::filesystem;

std::set<std::string> names_in(const fs::path& folder, bool stems = false) {
  std::set<std::string> out;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    out.insert(stems ? entry.path().stem().string() : entry.path().filename().string());
  }
  return out;
}

TEST(Tools, OneListWithPathsFakesReadersAndRecordings) {
  std::set<std::string> listed;
  for (const Tool& tool : tools()) {
    SCOPED_TRACE(std::string(tool.name));
    EXPECT_TRUE(listed.insert(std::string(tool.name)).second) << "listed twice";
    EXPECT_TRUE(tool.path.starts_with("/") && tool.path.ends_with("/" + std::string(tool.name))) << tool.path;
    EXPECT_EQ(&tool, listed_tool(tool.name));
    EXPECT_EQ(&tool, listed_tool(tool.path));
  }
  EXPECT_EQ(nullptr, listed_tool("python3"));
  EXPECT_EQ(nullptr, listed_tool("/tmp/ps"));

  // Every macOS tool has its fake on the simulated Mac, and every fake is
  // a listed tool; POSIX's own utilities are the real ones there (sh too,
  // only with the fake kill bound).
  std::set<std::string> fakes = names_in(MEDIC_SIM_BIN);
  fakes.erase("korvel-sim");
  fakes.erase("sh");
  for (const Tool& tool : tools()) {
    EXPECT_EQ(!tool.posix, fakes.count(std::string(tool.name)) == 1) << tool.name;
  }
  for (const std::string& fake : fakes) EXPECT_EQ(1u, listed.count(fake)) << "a fake of no listed tool: " << fake;

  // Each reader and each folder of recordings is named after a listed tool.
  for (const std::string& reader : names_in(std::string(MEDIC_SOURCE_DIR) + "/src/tools", true)) {
    EXPECT_EQ(1u, listed.count(reader)) << "a reader of no listed tool: " << reader;
  }
  // Not a tool's output: a login network's pages, /etc/resolver's files.
  const std::set<std::string> not_tools = {"captive", "etc-resolver", "SOURCES.md"};
  for (const std::string& folder : names_in(std::string(MEDIC_SOURCE_DIR) + "/tests/fixtures/macos")) {
    if (not_tools.count(folder)) continue;
    EXPECT_EQ(1u, listed.count(folder.substr(0, folder.find('-')))) << "recordings of no listed tool: " << folder;
  }
}

// A language on the list but missing from a table would fall back to
// Russian there without a word.
TEST(Languages, EveryTableHasEveryListedLanguage) {
  ASSERT_EQ("ru", kLanguages.front());
  const AdminPurpose purposes[] = {AdminPurpose::restore, AdminPurpose::stop_all, AdminPurpose::fix, AdminPurpose::undo};
  for (std::string_view language : kLanguages) {
    SCOPED_TRACE(std::string(language));
    const bool fallback = language == kLanguages.front();
    for (AdminPurpose purpose : purposes) {
      EXPECT_NE(fallback, admin_prompt(language, purpose) != admin_prompt("xx", purpose));
    }
    EXPECT_NE(fallback, &menu_texts(language) != &menu_texts("xx"));
  }
}

// The window's copy of the contract is the back end's: a command, an
// argument, a code or a language added on one side only fails here (and
// the window's own tests hold its tables against the copy).
TEST(Contract, TheWindowsCopyIsCurrent) {
  const std::string copy = std::string(MEDIC_SOURCE_DIR) + "/ui/src/bridge/contract.json";
  Result<std::string> text = read_file(copy);
  ASSERT_TRUE(text) << text.error();
  EXPECT_EQ(to_text(contract(), Pretty::yes) + "\n", *text)
      << "renew it: korvel-vpn-medic-cli contract > ui/src/bridge/contract.json";
}

}  // namespace
}  // namespace medic
