/*
 * Cuts UTF-8 text into lines, words, trimmed pieces and numbers. valid_sequence decides whether
 * bytes form a character; decode_utf8 and is_valid_utf8 call it directly, and next_code_point
 * builds on it to step through text for trimming, word splitting and lower-casing. The line, path,
 * number and ASCII helpers compare single bytes instead, which works because no byte of a
 * multi-byte character is below 0x80. No state is kept between calls.
 */
#include "core/text.h"

#include <utf8proc.h>

#include <algorithm>
#include <utility>

namespace medic {
namespace {

// Length of the valid UTF-8 sequence at s[i], or 0 with `bad` set to the
// length of the maximal invalid subsequence to replace by one U+FFFD.
size_t valid_sequence(std::string_view s, size_t i, size_t& bad) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  // i must be below s.size(): the first byte is read before any length check, while later bytes
  // are checked in the loop.
  unsigned char c = b(i);
  bad = 1;
  if (c < 0x80) return 1;
  size_t need;
  unsigned char lo = 0x80, hi = 0xBF;
  // C0 and C1 could only begin overlong forms of ASCII, and F5 upwards would pass U+10FFFF, so
  // they fall to the last branch together with stray continuation bytes.
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    // E0 followed by less than A0 would be overlong, and ED followed by more than 9F would be a
    // surrogate. F0 and F4 are narrowed likewise, against overlong forms and values past U+10FFFF.
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  for (size_t k = 1; k <= need; ++k) {
    if (i + k >= s.size()) return 0;
    unsigned char d = b(i + k);
    if (d < lo || d > hi) return 0;
    // The narrowed range holds for the second byte only.
    lo = 0x80;
    hi = 0xBF;
    // Counts the bytes accepted so far: E2 82 41 fails at 41 with bad at 2, so E2 82 becomes one
    // U+FFFD and 41 is read again as "A".
    bad = k + 1;
  }
  return need + 1;
}

}  // namespace

// Each round consumes at least one byte, as bad starts at 1, so the loop ends on any input. The
// result can outgrow the reserved size, because one bad byte becomes three.
std::string decode_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  size_t i = 0;
  while (i < bytes.size()) {
    // Tool output is mostly ASCII: copy such runs whole.
    size_t ascii_end = i;
    while (ascii_end < bytes.size() && static_cast<unsigned char>(bytes[ascii_end]) < 0x80) ++ascii_end;
    if (ascii_end > i) {
      out.append(bytes.substr(i, ascii_end - i));
      i = ascii_end;
      continue;
    }
    size_t bad;
    size_t n = valid_sequence(bytes, i, bad);
    if (n) {
      out.append(bytes.substr(i, n));
      i += n;
    } else {
      out.append("\xEF\xBF\xBD");
      i += bad;
    }
  }
  return out;
}

bool is_valid_utf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    size_t bad;
    size_t n = valid_sequence(bytes, i, bad);
    if (!n) return false;
    i += n;
  }
  return true;
}

// pos must lie inside the text. An invalid sequence is passed one byte at a time, not by its bad
// length, so E2 82 before a space gives two U+FFFD here where decode_utf8 writes one.
char32_t next_code_point(std::string_view text, size_t& pos) {
  size_t bad;
  size_t n = valid_sequence(text, pos, bad);
  if (!n) {
    pos += 1;
    return 0xFFFD;
  }
  const auto b = [&](size_t k) { return static_cast<unsigned char>(text[pos + k]); };
  char32_t c;
  switch (n) {
    case 1: c = b(0); break;
    // Drops the length bits of the first byte and joins six bits from each later one: C3 A9 gives
    // (3 << 6) | 0x29, which is U+00E9.
    case 2: c = ((b(0) & 0x1F) << 6) | (b(1) & 0x3F); break;
    case 3: c = ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F); break;
    default:
      c = ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
  }
  pos += n;
  return c;
}

// The size of c picks one to four bytes: U+20AC becomes E2 82 AC. c must be a valid code point, as
// its range is not checked here.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Empty lines inside the text are kept: "a\r\n\nb" gives "a", "" and "b".
std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    size_t stop = end == std::string_view::npos ? text.size() : end;
    std::string_view line = text.substr(start, stop - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return lines;
}

std::vector<std::string> lines_nonempty(std::string_view text) {
  std::vector<std::string> out;
  // The vector from split_lines lives until the loop ends, which keeps these views valid.
  for (std::string_view line : split_lines(text)) {
    std::string_view trimmed = trim(line);
    if (!trimmed.empty()) out.emplace_back(trimmed);
  }
  return out;
}

// U+200B, the zero-width space, lies just past the 0x2000 range and does not count, so trimming
// leaves it.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
         c == 0x205F || c == 0x3000;
}

std::string_view trim_start(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    // Advances a copy, so that pos still marks the first character to keep when the loop stops.
    size_t next = pos;
    if (!is_white_space(next_code_point(text, next))) break;
    pos = next;
  }
  return text.substr(pos);
}

std::string_view trim(std::string_view text) {
  text = trim_start(text);
  // Backwards from the end, so a long line costs only its ends. Reading
  // forwards stops at every byte that is not a continuation byte, so the
  // last character is the valid sequence from the nearest such byte to the
  // end, or else a U+FFFD for the last byte, which is not white space.
  const auto continuation = [&](size_t k) { return (static_cast<unsigned char>(text[k]) & 0xC0) == 0x80; };
  size_t end = text.size();
  while (end > 0) {
    size_t start = end - 1;
    while (start > 0 && end - start < 4 && continuation(start)) --start;
    size_t bad;
    // The sequence must finish exactly at end. For "a" and a stray 80, start backs up to "a",
    // whose length 1 is not 2, and trimming stops. Bytes already trimmed never begin with a
    // continuation byte, so they cannot complete a sequence cut short before them.
    if (valid_sequence(text, start, bad) != end - start) break;
    size_t pos = start;
    if (!is_white_space(next_code_point(text, pos))) break;
    end = start;
  }
  return text.substr(0, end);
}

std::string_view trim(const char* text) { return trim(std::string_view(text)); }

std::string trim(std::string&& text) {
  // The explicit view selects the view overload; passing the string on as an rvalue would call
  // this function again.
  std::string_view kept = trim(std::string_view(text));
  size_t start = static_cast<size_t>(kept.data() - text.data());
  // The tail goes first, while start still counts from the old beginning.
  text.erase(start + kept.size());
  text.erase(0, start);
  return std::move(text);
}

std::vector<std::string> words(std::string_view text) {
  std::vector<std::string> out;
  size_t pos = 0, word_start = std::string_view::npos;
  while (pos < text.size()) {
    // Kept because pos moves past the character before it is known whether a word starts or ends
    // there; word_start is npos between words.
    size_t at = pos;
    bool space = is_white_space(next_code_point(text, pos));
    if (space && word_start != std::string_view::npos) {
      out.emplace_back(text.substr(word_start, at - word_start));
      word_start = std::string_view::npos;
    } else if (!space && word_start == std::string_view::npos) {
      word_start = at;
    }
  }
  if (word_start != std::string_view::npos) out.emplace_back(text.substr(word_start));
  return out;
}

// Leading white space gives an empty first part: " a b" splits into "" and "a b".
std::optional<SpaceSplit> split_first_space(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t at = pos;
    if (is_white_space(next_code_point(text, pos))) return SpaceSplit{text.substr(0, at), trim(text.substr(at))};
  }
  return std::nullopt;
}

std::string lower(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    char32_t c = next_code_point(text, pos);
    if (c == 0x130) {  // the one unconditional multi-character lower-case mapping
      out += 'i';
      append_utf8(out, 0x307);
      continue;
    }
    // utf8proc_tolower maps one code point to one, so it cannot produce the pair written above.
    append_utf8(out, static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(c))));
  }
  return out;
}

// Bytes from 0x80 up stay as they are, so UTF-8 text remains intact and keeps its length.
std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Combining marks fall to the default, so a separately written accent is not part of a letter
// here.
bool is_letter_or_digit(char32_t c) {
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
      return true;
    default:
      return false;
  }
}

// "12,5" ends with digits 125 and scale -1, giving 12.5. ".5" and "5." are accepted, but "" and
// "-" hold no digit and give none.
std::optional<double> parse_decimal(std::string_view text) {
  size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) i = 1;
  // Up to 18 significant digits exactly in an integer, the rest only scale.
  unsigned long long digits = 0;
  int significant = 0, scale = 0, count = 0;
  bool mark = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      ++count;
      if (significant < 18) {
        digits = digits * 10 + static_cast<unsigned>(c - '0');
        // Leading zeros do not use up the 18 places, and 18 digits fit in 64 bits without
        // overflow.
        if (digits) ++significant;
        if (mark) --scale;
      } else if (!mark) {
        // A further digit before the mark still multiplies the value by ten; one after it is
        // dropped.
        ++scale;
      }
    } else if ((c == '.' || c == ',') && !mark) {
      mark = true;
    } else {
      return std::nullopt;
    }
  }
  if (count == 0) return std::nullopt;
  double value = static_cast<double>(digits);
  for (; scale > 0; --scale) value *= 10;
  for (; scale < 0; ++scale) value /= 10;
  return negative ? -value : value;
}

bool starts_with(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool ends_with(std::string_view text, std::string_view suffix) {
  // The size test comes first because the subtraction would wrap for a text shorter than the
  // suffix.
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

bool contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Empty pieces are skipped, so a trailing slash does not matter: "/usr/sbin/" gives "sbin".
std::string_view last_path_piece(std::string_view text) {
  std::string_view last;
  size_t start = 0;
  for (;;) {
    size_t slash = text.find('/', start);
    std::string_view piece = text.substr(start, slash == std::string_view::npos ? slash : slash - start);
    if (!piece.empty()) last = piece;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return last.empty() ? text : last;
}

// CR LF becomes two line feeds, which split_lines sees as an extra empty line.
std::string cr_to_lf(std::string_view text) {
  std::string out(text);
  std::replace(out.begin(), out.end(), '\r', '\n');
  return out;
}

std::string join(const std::vector<std::string>& items, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += separator;
    out += items[i];
  }
  return out;
}

// Only the colon right after the key is examined, so "gateway: fe80::1" with key "gateway" gives
// "fe80::1". "gateway:" gives an empty string, not none.
std::optional<std::string> value_of_key(std::string_view line, std::string_view key) {
  std::string_view text = trim(line);
  if (!starts_with(text, key) || text.size() == key.size() || text[key.size()] != ':') return std::nullopt;
  return std::string(trim(text.substr(key.size() + 1)));
}

}  // namespace medic
