// plutil -convert json -o - PATH: the property list at PATH (XML, binary or
// JSON) as compact JSON, keys in document order, "/" written "\/", no final
// line feed; or plutil's error. libplist reads the values; plist_check.cpp
// finds the errors in plutil's words.
#include <plist/plist.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "core/paths.h"
#include "core/text.h"
#include "sim.h"

namespace sim {
namespace {

using Tree = std::unique_ptr<void, decltype(&plist_free)>;

Tree read_tree(std::string_view bytes) {
  plist_t root = nullptr;
#if MEDIC_LIBPLIST_FORMAT_ARG
  plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root, nullptr);
#else
  plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &root);
#endif
  return Tree(root, &plist_free);
}

std::string take_text(char* text) {
  std::string out = text ? text : "";
  std::free(text);
  return out;
}

// The tree as JSON; false when it holds what JSON cannot (a date, data, a
// number that is not finite).
bool to_json(plist_t node, Json& out) {
  uint8_t flag = 0;
  uint64_t integer = 0;
  double real = 0;
  char* text = nullptr;
  switch (plist_get_node_type(node)) {
    case PLIST_DICT: {
      out = Json::object();
      plist_dict_iter it = nullptr;
      plist_dict_new_iter(node, &it);
      bool fits = true;
      for (plist_t value = nullptr; plist_dict_next_item(node, it, &text, &value), text;) {
        fits = to_json(value, out[take_text(text)]) && fits;
      }
      std::free(it);
      return fits;
    }
    case PLIST_ARRAY:
      out = Json::array();
      for (uint32_t i = 0; i < plist_array_get_size(node); ++i) {
        if (!to_json(plist_array_get_item(node, i), out.emplace_back())) return false;
      }
      return true;
    case PLIST_BOOLEAN:
      plist_get_bool_val(node, &flag);
      return out = flag != 0, true;
    case PLIST_UINT:  // libplist 2.2 keeps negative integers in two's complement
      plist_get_uint_val(node, &integer);
      return out = static_cast<int64_t>(integer), true;
    case PLIST_REAL:
      plist_get_real_val(node, &real);
      return out = real, std::isfinite(real);
    case PLIST_STRING:
      plist_get_string_val(node, &text);
      return out = take_text(text), true;
    default:
      return false;
  }
}

// NSJSONSerialization escapes every solidus; "/" occurs only inside strings
// in JSON text, so escaping all of them is exact.
ToolOutput printed(const Json& value) {
  std::string out;
  for (char c : medic::to_text(value)) (c == '/' ? out += "\\/" : out += c);
  return {out};  // no final line feed, as the real tool writes it
}

// What the real tool says after "PATH: " when it cannot convert the bytes, or "".
std::string convert(std::string_view bytes, Json& root) {
  // Every failure to read a list ends so: plutil then tries JSON, which fails as well.
  const std::string json_error =
      " / JSON error: JSON text did not start with array or object and option to allow fragments not set.";
  if (bytes.empty()) return "Property List error: Cannot parse a NULL or zero-length data" + json_error;
  Tree tree = medic::starts_with(bytes, "bplist") ? read_tree(bytes) : Tree(nullptr, &plist_free);
  if (!tree && !medic::is_valid_utf8(bytes)) return "Property List error: Could not interpret the text as UTF-8" + json_error;
  std::string_view start = medic::trim_start(bytes);
  if (!tree && (start.starts_with("{") || start.starts_with("["))) {
    // plutil reads property lists written as JSON too.
    auto parsed = medic::parse_json(bytes);
    if (!parsed) return "Property List error: Unexpected character " + std::string(1, start[0]) + " at line 1 / JSON error: " + parsed.error();
    root = *parsed;
    return "";
  }
  if (!tree) {
    std::string error = first_plist_error(bytes);
    if (!error.empty()) return "Property List error: " + error + json_error;
    tree = read_tree(bytes);
  }
  // libplist refuses the few lists that pass the check with a date or data
  // it cannot decode: JSON could not hold those either.
  if (!tree || !to_json(tree.get(), root) || !(root.is_object() || root.is_array())) {
    return "invalid object in plist for destination format";
  }
  return "";
}

}  // namespace

ToolOutput plutil(Call& call) {
  const auto& a = call.args;
  if (!(a.size() == 5 && a[0] == "-convert" && a[1] == "json" && a[2] == "-o" && a[3] == "-")) return usage("plutil");
  const std::string& path = a[4];
  auto bytes = medic::read_file(SimPaths::current().real(path));
  std::string error = bytes ? "" : "file does not exist or is not readable or is not a regular file (Error "
                                   "Domain=NSCocoaErrorDomain Code=260 \"The file \u201c" +
                                   std::string(medic::last_path_piece(path)) +
                                   "\u201d couldn\u2019t be opened because there is no such file.\")";
  Json root;
  if (error.empty()) error = convert(*bytes, root);
  return error.empty() ? printed(root) : ToolOutput{"", path + ": " + error + "\n", 1};
}

}  // namespace sim
