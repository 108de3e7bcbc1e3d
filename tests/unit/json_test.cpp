#include "core/json.h"

#include <gtest/gtest.h>

namespace medic {
namespace {

TEST(ParseJson, StrictReading) {
  struct Case {
    const char* text;
    bool reject_duplicates, ok;
  };
  const Case cases[] = {
      {R"({"a":1})", false, true},
      {" {\"a\":1} \n", false, true},
      {R"({"a":1} x)", false, false},
      {R"({"a":1}{})", false, false},
      {R"({"a":1,"a":2})", false, true},
      {R"({"a":1,"a":2})", true, false},
      {R"({"a":{"b":1},"b":{"b":2}})", true, true},  // the same key in different objects
      {R"({"a":{"b":1,"b":2}})", true, false},
      {"\"\xFF\"", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.ok, parse_json(c.text, c.reject_duplicates).has_value());
  }
}

TEST(ParseJson, NestingIsBounded) {
  auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(parse_json(nested(kMaxJsonDepth)).has_value());
  Result<Json> deep = parse_json(nested(kMaxJsonDepth + 1));
  ASSERT_FALSE(deep.has_value());
  EXPECT_EQ("nested deeper than 256 levels", deep.error());
  EXPECT_FALSE(parse_json(nested(200000)).has_value());
  EXPECT_TRUE(parse_json(R"({"a":[{"b":1}]})", false, 3).has_value());
  EXPECT_FALSE(parse_json(R"({"a":[{"b":1}]})", false, 2).has_value());
}

TEST(JsonDepth, BracketsInsideStringsDoNotCount) {
  struct Case {
    const char* text;
    size_t depth;
  };
  const Case cases[] = {
      {"1", 0},
      {"{}", 1},
      {R"([{"a":[1,{"b":[]}]}])", 5},
      {R"(["[[[", "\"[[[", "\\", [1]])", 2},
      {R"({"a":"}}}}"})", 1},
      {"]]]][", 1},  // malformed: the parser's to reject, never negative
  };
  for (const Case& c : cases) EXPECT_EQ(c.depth, json_depth(c.text, 100)) << c.text;
  EXPECT_EQ(4u, json_depth("[[[[[[[[", 3));  // stops once past the limit
}

TEST(ToText, CompactPrettyAndInvalidUtf8) {
  Json v = Json::object();
  v["language"] = "ru";
  v["consent_accepted"] = false;
  EXPECT_EQ(R"({"language":"ru","consent_accepted":false})", to_text(v));
  EXPECT_EQ("{\n  \"language\": \"ru\",\n  \"consent_accepted\": false\n}", to_text(v, Pretty::yes));
  EXPECT_EQ("\"a\xEF\xBF\xBD\"", to_text(Json("a\xFF")));
}

TEST(SortedKeys, EveryDepth) {
  Json v = parse_json(R"({"z":1,"a":[{"ok":true,"id":"x","detail":"d"}],"m":{"b":1,"a":2}})").value();
  EXPECT_EQ(R"({"a":[{"detail":"d","id":"x","ok":true}],"m":{"a":2,"b":1},"z":1})",
            to_text(sorted_keys(v)));
}

}  // namespace
}  // namespace medic
