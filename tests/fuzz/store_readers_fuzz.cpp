// The settings reader and the report file name: a settings record that is
// accepted survives a write and a read, and a section title never yields a
// name that leaves the reports folder or starts, ends or doubles a hyphen.
#include <string>

#include "core/text.h"
#include "fuzz_check.h"
#include "report.h"
#include "settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace medic;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto settings = parse_settings(text)) {
    FUZZ_CHECK(parse_settings(settings_file_text(*settings)) == settings);
  }
  std::string name = file_name_form(text);
  FUZZ_CHECK(name.find('/') == std::string::npos && name.find('.') == std::string::npos);
  FUZZ_CHECK(name.find("--") == std::string::npos);
  FUZZ_CHECK(name.empty() || (name.front() != '-' && name.back() != '-'));
  FUZZ_CHECK(!is_valid_utf8(text) || is_valid_utf8(name));
  return 0;
}
