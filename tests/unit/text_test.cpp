#include "core/text.h"

#include <gtest/gtest.h>

namespace medic {
namespace {

TEST(DecodeUtf8, ReplacesEachMaximalInvalidSubsequence) {
  struct Case {
    std::string in, out;
  };
  const std::string r = "\xEF\xBF\xBD";
  const Case cases[] = {
      {"plain", "plain"},
      {"Сеть", "Сеть"},
      {"a\xFF" "b", "a" + r + "b"},
      {"\xE2\x82", r},                       // truncated 3-byte sequence: one replacement
      {"\xE2\x82" "A", r + "A"},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\xF0\x80\x80", r + r + r},           // overlong lead: every byte on its own
      {"\xED\xA0\x80", r + r + r},           // surrogate
      {"\xC0\xAF", r + r},
      {"\xF4\x90\x80\x80", r + r + r + r},   // above U+10FFFF
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(c.out, decode_utf8(c.in));
    EXPECT_EQ(c.in == c.out, is_valid_utf8(c.in));
  }
}

TEST(SplitLines, DropsOneCarriageReturnAndNoEmptyLastLine) {
  using V = std::vector<std::string>;
  EXPECT_EQ(V{}, split_lines(""));
  EXPECT_EQ((V{"a", "b"}), split_lines("a\r\nb\n"));
  EXPECT_EQ((V{"a\r", "", "b"}), split_lines("a\r\r\n\nb"));
}

TEST(ParseDecimal, PointOrCommaAndNothingElse) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"95.8", 95.8}, {"0.0", 0.0},  {"12,5", 12.5}, {"7", 7.0},      {"-1.5", -1.5}, {".5", 0.5},
      {"3.", 3.0},    {"0.05", 0.05}, {"100000000000000000000", 1e20},
      {"", std::nullopt}, {"-", std::nullopt}, {".", std::nullopt}, {"1e1", std::nullopt},
      {"nan", std::nullopt}, {"inf", std::nullopt}, {"1.2.3", std::nullopt}, {"1,2.3", std::nullopt},
      {" 1", std::nullopt}, {"+1", std::nullopt}, {"0x10", std::nullopt}, {"٣", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::optional<double> got = parse_decimal(c.text);
    ASSERT_EQ(c.value.has_value(), got.has_value());
    if (c.value) {
      EXPECT_DOUBLE_EQ(*c.value, *got);
    }
  }
}

TEST(Trim, UsesUnicodeWhiteSpace) {
  EXPECT_EQ("x y", trim("\u00A0\u3000 x y\t\u2028\n"));
  EXPECT_EQ("", trim(" \u205F "));
  EXPECT_EQ("\u200Bx", trim("\u200Bx"));  // zero-width space is not White_Space
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), words(" a\u2003b\u00A0"));
  EXPECT_EQ((std::vector<std::string>{"a", "bc"}), words("a \u00A0 bc "));
}

TEST(Text, PiecesOfATemporaryOutliveIt) {
  // Longer than any short-string buffer, so a view would point into freed memory.
  const std::string tail(64, 'x');
  std::vector<std::string> pieces = words(std::string("utun0 utun1 ") + tail);
  EXPECT_EQ((std::vector<std::string>{"utun0", "utun1", tail}), pieces);
  pieces = split_lines(std::string("a\n") + tail + "\n");
  EXPECT_EQ((std::vector<std::string>{"a", tail}), pieces);
  std::string kept = trim(std::string("  ") + tail + "\u00A0");
  EXPECT_EQ(tail, kept);
}

TEST(Lower, FullUnicodeMapping) {
  EXPECT_EQ("i\u0307stanbul", lower("\u0130stanbul"));
  EXPECT_EQ("kelvin", lower("\u212Aelvin"));
  EXPECT_EQ("wireguard", lower("WireGuard"));
  EXPECT_EQ("сеть", lower("СЕТЬ"));
}

TEST(LetterOrDigit, AnyScript) {
  for (char32_t c : {U'a', U'Я', U'中', U'٣', U'5', U'ß'}) EXPECT_TRUE(is_letter_or_digit(c)) << static_cast<uint32_t>(c);
  for (char32_t c : {U' ', U'-', U'/', U'—', U'😀', U'.'}) EXPECT_FALSE(is_letter_or_digit(c)) << static_cast<uint32_t>(c);
}

TEST(LastPathPiece, SkipsEmptyPieces) {
  EXPECT_EQ("WireGuard", last_path_piece("/Applications/WireGuard.app/Contents/MacOS/WireGuard"));
  EXPECT_EQ("bin", last_path_piece("/usr/bin/"));
  EXPECT_EQ("///", last_path_piece("///"));
  EXPECT_EQ("Opera Helper (Renderer)", last_path_piece("/x/Opera Helper (Renderer)"));
}

}  // namespace
}  // namespace medic
