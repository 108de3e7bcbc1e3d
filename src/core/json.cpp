#include "core/json.h"

#include <algorithm>
#include <set>
#include <vector>

namespace medic {

size_t json_depth(std::string_view text, size_t limit) {
  size_t depth = 0, deepest = 0;
  bool in_string = false, escaped = false;
  for (char c : text) {
    if (in_string) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        in_string = false;
      }
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
      if (deepest > limit) return deepest;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

Result<Json> parse_json(std::string_view text, bool reject_duplicate_keys, size_t max_depth) {
  if (json_depth(text, max_depth) > max_depth) {
    return Failure{"nested deeper than " + std::to_string(max_depth) + " levels"};
  }
  try {
    if (!reject_duplicate_keys) return Json::parse(text);
    // One key set per open object; a repeated key makes the parse fail.
    std::vector<std::set<std::string>> open;
    bool duplicate = false;
    Json::parser_callback_t check = [&](int, Json::parse_event_t event, Json& parsed) {
      switch (event) {
        case Json::parse_event_t::object_start: open.emplace_back(); break;
        case Json::parse_event_t::object_end: open.pop_back(); break;
        case Json::parse_event_t::key:
          if (!open.back().insert(parsed.get<std::string>()).second) duplicate = true;
          break;
        default: break;
      }
      return true;
    };
    Json value = Json::parse(text, check);
    if (duplicate) return Failure{"duplicate key in JSON object"};
    return value;
  } catch (const Json::exception& e) {
    return Failure{e.what()};
  }
}

std::string to_text(const Json& value, Pretty pretty) {
  return value.dump(pretty == Pretty::yes ? 2 : -1, ' ', false, Json::error_handler_t::replace);
}

Json sorted_keys(const Json& value) {
  if (value.is_array()) {
    Json out = Json::array();
    for (const Json& item : value) out.push_back(sorted_keys(item));
    return out;
  }
  if (!value.is_object()) return value;
  std::vector<std::string> keys;
  for (auto it = value.begin(); it != value.end(); ++it) keys.push_back(it.key());
  std::sort(keys.begin(), keys.end());
  Json out = Json::object();
  for (const std::string& key : keys) out[key] = sorted_keys(value.at(key));
  return out;
}

Json string_array(const std::vector<std::string>& items) {
  Json out = Json::array();
  for (const std::string& item : items) out.push_back(item);
  return out;
}

std::string type_name(const Json& value) {
  switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "boolean";
    case Json::value_t::string: return "string";
    case Json::value_t::array: return "array";
    case Json::value_t::object: return "object";
    case Json::value_t::binary: return "binary";
    case Json::value_t::discarded: return "nothing";
    default: return "number";
  }
}

}  // namespace medic
