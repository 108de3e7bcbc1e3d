// The ordered JSON type and the only door to nlohmann's parser: nothing
// outside this module and the record readers sees a JSON exception.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result.h"

namespace medic {

using Json = nlohmann::ordered_json;

// How deep arrays and objects may nest in text the program reads: a
// value's copy, comparison and output recurse once per level, and the
// command thread's stack is small.
inline constexpr size_t kMaxJsonDepth = 256;

// Parses one JSON value; anything but white space after it is an error, and
// so is nesting deeper than `max_depth` levels (a bare value is level 0,
// "[]" level 1). With reject_duplicate_keys, an object holding a key twice
// is an error too.
Result<Json> parse_json(std::string_view text, bool reject_duplicate_keys = false,
                        size_t max_depth = kMaxJsonDepth);

// The deepest nesting of arrays and objects in the text, counting brackets
// outside strings; it stops counting once past `limit`.
size_t json_depth(std::string_view text, size_t limit);

enum class Pretty { no, yes };

// Compact (no white space) or two-space pretty text. Strings that are not
// valid UTF-8 get U+FFFD instead of throwing.
std::string to_text(const Json& value, Pretty pretty = Pretty::no);

// A copy in which every object, at any depth, has its keys in ascending order.
Json sorted_keys(const Json& value);

// A JSON array of the texts, in order.
Json string_array(const std::vector<std::string>& items);

// A JSON array of the records' to_json(), in order.
template <class Record>
Json json_array(const std::vector<Record>& records) {
  Json out = Json::array();
  for (const Record& record : records) out.push_back(record.to_json());
  return out;
}

// The value, or JSON null when there is none.
template <class T>
Json or_null(const std::optional<T>& value) {
  return value ? Json(*value) : Json(nullptr);
}

// Short name of a JSON value's type, for messages ("string", "boolean", ...).
std::string type_name(const Json& value);

}  // namespace medic
