#include "settings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "core/paths.h"
#include "logger.h"
#include "support.h"

namespace medic {

void PrintTo(const AppSettings& s, std::ostream* os) { *os << to_text(s.to_json()); }

namespace {

const AppSettings kDefaults{"ru", false};

TEST(ParseSettings, StrictReading) {
  struct Case {
    const char* text;
    std::optional<AppSettings> expected;
  };
  const Case cases[] = {
      {R"({"language":"en","consent_accepted":true})", AppSettings{"en", true}},
      {"{\n  \"language\": \"uk\",\n  \"consent_accepted\": false\n}", AppSettings{"uk", false}},
      {R"({"language":"de","consent_accepted":true})", AppSettings{"de", true}},  // any code
      {R"({"language":""})", AppSettings{"", false}},
      {R"({"language":"en","theme":"dark"})", AppSettings{"en", false}},
      {"{\"language\":\"zh\"} \n\t\r", AppSettings{"zh", false}},
      {R"({"consent_accepted":true})", std::nullopt},  // no language: consent is lost too
      {R"({"language":"en","language":"uk"})", std::nullopt},
      {R"({"language":"en","consent_accepted":true,"consent_accepted":false})", std::nullopt},
      {R"({"language":"en","consent_accepted":"true"})", std::nullopt},
      {R"({"language":"en","consent_accepted":1})", std::nullopt},
      {R"({"language":"en","consent_accepted":null})", std::nullopt},
      {R"({"language":5})", std::nullopt},
      {R"({"language":null})", std::nullopt},
      {R"({"language":"en"} x)", std::nullopt},
      {R"({"language":"en"}{})", std::nullopt},
      {R"(["en"])", std::nullopt},
      {R"("en")", std::nullopt},
      {"{\"language\":\"en\"", std::nullopt},
      {"", std::nullopt},
      {"{\"language\":\"\xFF\"}", std::nullopt},
      {"\xEF\xBB\xBF{\"language\":\"en\"}", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.expected, parse_settings(c.text));
  }
}

TEST(SettingsFile, ExactBytesAfterLanguageThenConsent) {
  test::TempDir home;
  const Platform platform = test::platform_with_home(home.path());
  const std::string path = home.file("Library/Application Support/KorvelVPNMedic/settings.json");
  EXPECT_EQ(path, settings_path(platform));
  EXPECT_EQ(kDefaults, load_settings(platform));
  EXPECT_FALSE(std::filesystem::exists(path));  // reading creates nothing

  ASSERT_TRUE(set_language(platform, "en").has_value());
  EXPECT_EQ("{\n  \"language\": \"en\",\n  \"consent_accepted\": false\n}", read_file(path).value());
  ASSERT_TRUE(set_consent(platform, true).has_value());
  EXPECT_EQ("{\n  \"language\": \"en\",\n  \"consent_accepted\": true\n}", read_file(path).value());
  EXPECT_EQ((AppSettings{"en", true}), load_settings(platform));

  // Texts are stored as received, and false is stored when sent.
  ASSERT_TRUE(set_language(platform, " Ёж \"q\"\n").has_value());
  ASSERT_TRUE(set_consent(platform, false).has_value());
  EXPECT_EQ("{\n  \"language\": \" Ёж \\\"q\\\"\\n\",\n  \"consent_accepted\": false\n}",
            read_file(path).value());
  EXPECT_EQ((AppSettings{" Ёж \"q\"\n", false}), load_settings(platform));

  // No temporary file stays beside it; the settings never reach the action log.
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(home.file("Library/Application Support/KorvelVPNMedic"))) {
    entries += e.exists();
  }
  EXPECT_EQ(1, entries);
  EXPECT_FALSE(std::filesystem::exists(action_log_path(platform).value()));
}

TEST(SettingsFile, AWriteCarriesWhatWasReadAndDropsTheRest) {
  struct Case {
    const char* old_text;
    bool set_language_to_uk;  // else set the consent to true
    const char* new_text;
  };
  const Case cases[] = {
      // An extra key is read normally and dropped by the next write.
      {R"({"theme":"dark","language":"en","consent_accepted":true})", true,
       "{\n  \"language\": \"uk\",\n  \"consent_accepted\": true\n}"},
      // A broken file gives the defaults for the field not being set: the
      // consent is asked again at the next start.
      {R"({"language":"en","consent_accepted":true,)", true,
       "{\n  \"language\": \"uk\",\n  \"consent_accepted\": false\n}"},
      {R"({"language":"en","language":"zh"})", false,
       "{\n  \"language\": \"ru\",\n  \"consent_accepted\": true\n}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.old_text);
    test::TempDir home;
    const Platform platform = test::platform_with_home(home.path());
    const std::string path = settings_path(platform).value();
    ASSERT_TRUE(make_dirs(path.substr(0, path.rfind('/'))).has_value());
    ASSERT_TRUE(write_file(path, {c.old_text}).has_value());
    Result<void> r = c.set_language_to_uk ? set_language(platform, "uk") : set_consent(platform, true);
    ASSERT_TRUE(r.has_value()) << r.error();
    EXPECT_EQ(c.new_text, read_file(path).value());
  }
}

TEST(SettingsFile, FailedWritesAnswerTheOsTextAndKeepWhatWasThere) {
  // Tests run as root, so failures come from structure, not permissions.
  test::TempDir dir;
  ASSERT_TRUE(write_file(dir.file("plain"), {"not a folder"}).has_value());
  const std::string busy_home = dir.file("busy");
  const std::string busy = busy_home + "/Library/Application Support/KorvelVPNMedic/settings.json";
  ASSERT_TRUE(make_dirs(busy + "/inside").has_value());

  struct Case {
    const char* name;
    std::optional<std::string> home;
    const char* message;
  };
  const Case cases[] = {
      {"no home", std::nullopt, "Не удалось определить папку настроек"},
      {"home is a file", dir.file("plain"), "Not a directory (os error 20)"},
      {"settings.json is a folder", busy_home, "Is a directory (os error 21)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Platform platform = test::platform_with_home("");
    platform.home = c.home;
    EXPECT_EQ(kDefaults, load_settings(platform));
    Result<void> language = set_language(platform, "en");
    ASSERT_FALSE(language.has_value());
    EXPECT_EQ(c.message, language.error());
    Result<void> consent = set_consent(platform, true);
    ASSERT_FALSE(consent.has_value());
    EXPECT_EQ(c.message, consent.error());
  }
  EXPECT_EQ("not a folder", read_file(dir.file("plain")).value());
  EXPECT_TRUE(std::filesystem::is_directory(busy + "/inside"));
  int entries = 0;
  for (auto& e : std::filesystem::directory_iterator(busy + "/..")) entries += e.exists();
  EXPECT_EQ(1, entries);  // the folder in the way, and no temporary file
}

}  // namespace
}  // namespace medic
