#include "settings.h"

#include "core/paths.h"
#include "core/process.h"
#include "core/text.h"
#include "core/text.h"

namespace medic {

Json AppSettings::to_json() const {
  Json out = Json::object();
  out["language"] = language;
  out["consent_accepted"] = consent_accepted;
  return out;
}

std::optional<std::string> settings_path(const Platform& platform) {
  if (!platform.home) return std::nullopt;
  return join_path(*platform.home, "Library/Application Support/KorvelVPNMedic/settings.json");
}

std::string settings_file_text(const AppSettings& settings) {
  return to_text(settings.to_json(), Pretty::yes);
}

std::optional<AppSettings> parse_settings(std::string_view text) {
  // The JSON reader would skip a byte-order mark; a settings file never has one.
  if (!is_valid_utf8(text) || starts_with(text, "\xEF\xBB\xBF")) return std::nullopt;
  Result<Json> parsed = parse_json(text, /*reject_duplicate_keys=*/true);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const Json& object = *parsed;
  auto language = object.find("language");
  if (language == object.end() || !language->is_string()) return std::nullopt;
  AppSettings settings;
  settings.language = language->get<std::string>();
  if (auto consent = object.find("consent_accepted"); consent != object.end()) {
    if (!consent->is_boolean()) return std::nullopt;
    settings.consent_accepted = consent->get<bool>();
  }
  return settings;
}

AppSettings load_settings(const Platform& platform) {
  auto path = settings_path(platform);
  if (!path) return {};
  // Nothing the file can be (a FIFO, a link to a device, a huge file) may
  // hold the window's start: anything but a small regular file is no file.
  Result<StateFile> file = read_state_file(*path);
  if (!file) return {};
  return parse_settings(file->text).value_or(AppSettings{});
}

Result<void> write_settings(const Platform& platform, const AppSettings& settings) {
  auto path = settings_path(platform);
  if (!path) return Failure{std::string(kNoSettingsFolder)};
  if (Result<void> made = make_dirs(path->substr(0, path->rfind('/'))); !made) return made;
  // Atomic, so that a write cut short never turns the file into the
  // defaults and the user keeps the consent and the language.
  return replace_file_atomically(*path, settings_file_text(settings));
}

Result<void> set_language(const Platform& platform, std::string_view language) {
  AppSettings settings = load_settings(platform);
  settings.language = std::string(language);
  return write_settings(platform, settings);
}

Result<void> set_consent(const Platform& platform, bool accepted) {
  AppSettings settings = load_settings(platform);
  settings.consent_accepted = accepted;
  return write_settings(platform, settings);
}

Json settings_answer(const Context& ctx) {
  Json out = load_settings(ctx.platform).to_json();
  out["user_name"] = or_null(login_name());
  RunResult name = ctx.runner.run(read_only(ctx.platform, "scutil", {"--get", "ComputerName"}));
  std::optional<std::string> computer;
  if (name.succeeded()) {
    std::string text(trim(decode_utf8(name.out)));
    if (!text.empty()) computer = std::move(text);
  }
  out["computer_name"] = or_null(computer);
  return out;
}

}  // namespace medic
