// Saved reports: one plain-text file per request in a fixed folder under
// the user's Documents, named after the section and the local time.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/clock.h"
#include "core/context.h"
#include "core/result.h"

namespace medic {

inline constexpr std::string_view kNoDocumentsFolder = "Не удалось определить папку Документы";

// ~/Documents/KorvelVPNMedic-Reports, or none without a home folder.
std::optional<std::string> reports_dir(const Platform& platform);

// Letters and digits of any script stay; every run of other characters
// becomes one "-", with none at either end. "Здоровье Mac" → "Здоровье-Mac".
std::string file_name_form(std::string_view section);

// "<file-name form>_<%Y-%m-%d_%H-%M-%S local>.txt".
std::string report_file_name(const Clock& clock, std::string_view section, TimePoint at);

// The lines before the content: the title, " — ", the local time, a rule
// of forty "=", and an empty line.
std::string report_heading(const Clock& clock, std::string_view section, TimePoint at);

// Writes the report into the folder (created when missing), replacing a
// file of the same name, and appends the "report"/"save" log record. The
// file name and the first line show one instant, the clock's present.
// Answers the path as text; fails with kNoDocumentsFolder or the OS error
// text, and then writes no record.
Result<std::string> save_report(const Context& ctx, std::string_view section,
                                std::string_view content);

}  // namespace medic
