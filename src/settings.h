// What the program remembers about the user between runs: the interface
// language and the accepted consent, in one small JSON file under the
// home's Library/Application Support folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/context.h"
#include "core/json.h"
#include "core/platform.h"
#include "core/result.h"

namespace medic {

struct AppSettings {
  std::string language = "ru";
  bool consent_accepted = false;

  Json to_json() const;  // keys "language", "consent_accepted"
  bool operator==(const AppSettings&) const = default;
};

inline constexpr std::string_view kNoSettingsFolder = "Не удалось определить папку настроек";

// ~/Library/Application Support/KorvelVPNMedic/settings.json, or none
// without a home folder.
std::optional<std::string> settings_path(const Platform& platform);

// The record in the file's own form: two-space pretty JSON, no final line feed.
std::string settings_file_text(const AppSettings& settings);

// The record from its file text. Strict: a key given twice, a wrong type, a
// missing language, anything but white space after the object, or bytes
// that are not UTF-8 give none.
std::optional<AppSettings> parse_settings(std::string_view text);

// The stored record; the defaults whenever there is no usable file. Never fails.
AppSettings load_settings(const Platform& platform);

// Replaces the whole file atomically, creating its folders: a failed write
// leaves the old file whole. Fails with kNoSettingsFolder or the OS error text.
Result<void> write_settings(const Platform& platform, const AppSettings& settings);

// Load (defaults when broken), change one field, write.
Result<void> set_language(const Platform& platform, std::string_view language);
Result<void> set_consent(const Platform& platform, bool accepted);

// load_settings' answer: the settings, and beside them what "Copy for
// support" must hide: "user_name" (the short login name) and
// "computer_name" (`scutil --get ComputerName`), each null when unknown.
Json settings_answer(const Context& ctx);

}  // namespace medic
