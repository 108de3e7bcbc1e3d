// The text helpers every parser stands on.
#include <string>

#include "core/text.h"
#include "fuzz_check.h"
#include "vpn.h"

namespace {

// Trimming the end read forwards, character by character: what the faster
// backward reading must agree with.
std::string_view trim_forwards(std::string_view text) {
  using namespace medic;
  text = trim_start(text);
  size_t end = 0, pos = 0;
  while (pos < text.size()) {
    if (!is_white_space(next_code_point(text, pos))) end = pos;
  }
  return text.substr(0, end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace medic;
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  const std::string text = decode_utf8(raw);
  FUZZ_CHECK(is_valid_utf8(text));
  FUZZ_CHECK(decode_utf8(text) == text);
  FUZZ_CHECK(is_valid_utf8(raw) == (text == raw));
  FUZZ_CHECK(is_valid_utf8(lower(text)));
  FUZZ_CHECK(trim(raw) == trim_forwards(raw));
  std::string_view t = trim(text);
  FUZZ_CHECK(trim(t) == t);
  for (std::string_view word : words(text)) FUZZ_CHECK(!word.empty() && trim(word) == word);
  for (std::string_view line : split_lines(text)) FUZZ_CHECK(line.find('\n') == std::string_view::npos);
  (void)matches_vpn(text);
  (void)last_path_piece(text);
  return 0;
}
