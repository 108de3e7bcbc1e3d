// Text helpers shared by every parser: lines, Unicode white space, words,
// UTF-8 decoding with U+FFFD, full lower-casing and letter-or-digit tests.
// All functions are pure and never throw on any input bytes. Helpers that
// return pieces of a whole text return owning strings, so that a loop over
// the pieces of a temporary is safe; the few that return a view into their
// argument are marked so that clang reports a view that outlives it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/lifetime.h"

namespace medic {

// Decodes bytes as UTF-8, putting U+FFFD in place of each maximal invalid
// subsequence (the WHATWG decoder's rule). Valid input comes back unchanged.
std::string decode_utf8(std::string_view bytes);

// True when the bytes are valid UTF-8.
bool is_valid_utf8(std::string_view bytes);

// Splits at line feeds and drops one carriage return at the end of each
// piece. A final line feed does not start an empty last line; "" gives none.
std::vector<std::string> split_lines(std::string_view text);

// The trimmed lines that are not empty after trimming, in order.
std::vector<std::string> lines_nonempty(std::string_view text);

// Unicode White_Space property.
bool is_white_space(char32_t c);

// Without leading and/or trailing Unicode white space. Input must be valid
// UTF-8 (decode first); invalid bytes count as non-white-space. A temporary
// string gives an owning string: its view would die with it.
std::string_view trim(std::string_view text MEDIC_LIFETIMEBOUND);
std::string_view trim(const char* text MEDIC_LIFETIMEBOUND);
std::string trim(std::string&& text);
std::string_view trim_start(std::string_view text MEDIC_LIFETIMEBOUND);
template <TemporaryString S>
std::string_view trim_start(S&& text) = delete;

// Maximal runs of characters that are not Unicode white space.
std::vector<std::string> words(std::string_view text);

// The text split at its first run of Unicode white space: what comes before
// it, and the rest trimmed. None when the text holds no white space.
struct SpaceSplit {
  std::string_view before, after;
};
std::optional<SpaceSplit> split_first_space(std::string_view text MEDIC_LIFETIMEBOUND);
template <TemporaryString S>
std::optional<SpaceSplit> split_first_space(S&& text) = delete;

// Full Unicode lower-casing (U+0130 gives "i" + U+0307; the Kelvin sign "k").
std::string lower(std::string_view text);

// Lower-cases ASCII letters only.
std::string ascii_lower(std::string_view text);

// A letter or a number of any script (general categories L* and N*).
bool is_letter_or_digit(char32_t c);

// Decodes the code point at text[pos] (valid UTF-8 assumed; an invalid byte
// gives U+FFFD and length 1) and advances pos past it.
char32_t next_code_point(std::string_view text, size_t& pos);

// Appends the UTF-8 form of c.
void append_utf8(std::string& out, char32_t c);

// A decimal number as a tool prints it in any locale: an optional "-", then
// digits with at most one "." or "," among them (ps prints "12,5" under a
// Russian locale). None for anything else: exponents, "inf", "nan", spaces.
// It does not depend on the C locale, unlike strtod, and needs no
// floating-point from_chars, which Apple's libc++ lacks before macOS 13.3.
std::optional<double> parse_decimal(std::string_view text);

bool starts_with(std::string_view text, std::string_view prefix);
bool ends_with(std::string_view text, std::string_view suffix);
bool contains(std::string_view text, std::string_view part);

// The last non-empty piece of the text split at "/", or the whole text when
// every piece is empty.
// "Key: value" on a line of its own, in the layout of route's and
// dscacheutil's answers: the trimmed value when the trimmed line is the key,
// a colon right after it, then the value.
std::optional<std::string> value_of_key(std::string_view line, std::string_view key);

std::string_view last_path_piece(std::string_view text MEDIC_LIFETIMEBOUND);
template <TemporaryString S>
std::string_view last_path_piece(S&& text) = delete;

// Replaces every carriage return by a line feed.
std::string cr_to_lf(std::string_view text);

std::string join(const std::vector<std::string>& items, std::string_view separator);

}  // namespace medic
