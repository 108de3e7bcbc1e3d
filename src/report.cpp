#include "report.h"

#include "core/paths.h"
#include "core/text.h"
#include "logger.h"

namespace medic {

std::optional<std::string> reports_dir(const Platform& platform) {
  if (!platform.home) return std::nullopt;
  return join_path(*platform.home, "Documents/KorvelVPNMedic-Reports");
}

std::string file_name_form(std::string_view section) {
  std::string out;
  bool separator = false;  // a run of other characters is waiting for the next letter
  size_t pos = 0;
  while (pos < section.size()) {
    size_t start = pos;
    char32_t c = next_code_point(section, pos);
    if (!is_letter_or_digit(c)) {
      separator = true;
      continue;
    }
    if (separator && !out.empty()) out += '-';
    separator = false;
    out.append(section.substr(start, pos - start));
  }
  return out;
}

std::string report_file_name(const Clock& clock, std::string_view section, TimePoint at) {
  return file_name_form(section) + "_" + clock.local(at, "%Y-%m-%d_%H-%M-%S") + ".txt";
}

std::string report_heading(const Clock& clock, std::string_view section, TimePoint at) {
  return std::string(section) + " — " + clock.local(at, "%Y-%m-%d %H:%M:%S") + "\n" +
         std::string(40, '=') + "\n\n";
}

Result<std::string> save_report(const Context& ctx, std::string_view section,
                                std::string_view content) {
  const TimePoint at = ctx.clock.now();
  auto folder = reports_dir(ctx.platform);
  if (!folder) return Failure{std::string(kNoDocumentsFolder)};
  if (Result<void> made = make_dirs(*folder); !made) return Failure{made.error()};
  std::string path = join_path(*folder, report_file_name(ctx.clock, section, at));
  // Written beside and renamed into place: a save that fails part-way never
  // leaves half a report, nor spoils an earlier one of the same name.
  std::string text = report_heading(ctx.clock, section, at);
  text.append(content);
  text += '\n';
  if (Result<void> written = replace_file_atomically(path, text); !written) {
    return Failure{written.error()};
  }
  std::string path_text = decode_utf8(path);
  Json detail = Json::object();
  detail["path"] = path_text;
  detail["section"] = section;
  append(ctx, "report", "save", detail);
  return path_text;
}

}  // namespace medic
