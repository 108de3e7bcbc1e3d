#include "plist.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/json.h"
#include "core/text.h"

namespace sim {
namespace {

using medic::Json;

// What follows every failure to read the file: plutil then tries JSON, which
// fails as well.
constexpr const char* kJsonError =
    " / JSON error: JSON text did not start with array or object and option to allow fragments "
    "not set.";
constexpr const char* kNotForJson = "invalid object in plist for destination format";

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
         c == ':' || c == '.' || c == '-';
}

struct Tag {
  std::string name;
  bool empty = false;  // <name/>
};

// A recursive reader of the XML property-list grammar. Every method returns
// false once an error is recorded; the first error is the one reported.
class Reader {
 public:
  explicit Reader(std::string_view text) : s_(text) {}

  bool document(Json& root) {
    if (!skip_misc()) return false;
    if (at_end()) return fail("Encountered unexpected EOF");
    Tag tag;
    if (!open_tag(tag)) return false;
    if (tag.name != "plist") return value(tag, root);
    if (tag.empty) return fail("Encountered empty plist tag");
    Tag inner;
    if (!skip_misc() || !open_tag(inner) || !value(inner, root) || !skip_misc()) return false;
    return close_tag("plist");
  }

  // False when the list holds something JSON cannot: a date, data, a
  // number that is not finite.
  bool fits_json() const { return fits_json_; }
  const std::string& error() const { return error_; }

 private:
  bool fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }

  std::string line() const {
    size_t n = 1;
    for (size_t i = 0; i < pos_ && i < s_.size(); ++i) n += s_[i] == '\n';
    return std::to_string(n);
  }

  bool at_end() const { return pos_ >= s_.size(); }
  bool next_is(std::string_view text) const { return s_.substr(pos_).starts_with(text); }

  // Moves past `end`; false at the end of the text.
  bool skip_past(std::string_view end) {
    size_t found = s_.find(end, pos_);
    if (found == std::string_view::npos) return fail("Encountered unexpected EOF");
    pos_ = found + end.size();
    return true;
  }

  // White space, comments, processing instructions and the document type.
  bool skip_misc() {
    for (;;) {
      while (!at_end() && is_space(s_[pos_])) ++pos_;
      if (next_is("<!--")) {
        if (!skip_past("-->")) return false;
      } else if (next_is("<?")) {
        if (!skip_past("?>")) return false;
      } else if (next_is("<!DOCTYPE")) {
        size_t bracket = s_.find('[', pos_), close = s_.find('>', pos_);
        if (!skip_past(bracket < close ? "]>" : ">")) return false;
      } else {
        return true;
      }
    }
  }

  bool open_tag(Tag& tag) {
    if (at_end()) return fail("Encountered unexpected EOF");
    if (s_[pos_] != '<' || next_is("</")) {
      return fail(std::string("Unexpected character ") + s_[pos_] + " at line " + line());
    }
    ++pos_;
    size_t start = pos_;
    while (!at_end() && is_name_char(s_[pos_])) ++pos_;
    tag.name = std::string(s_.substr(start, pos_ - start));
    if (tag.name.empty()) return fail("Malformed tag on line " + line());
    char quote = 0;
    for (; !at_end(); ++pos_) {
      char c = s_[pos_];
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        tag.empty = s_[pos_ - 1] == '/';
        ++pos_;
        return true;
      }
    }
    return fail("Encountered unexpected EOF");
  }

  bool close_tag(std::string_view name) {
    std::string where = line();
    if (!next_is("</")) return fail("Encountered unexpected EOF");
    pos_ += 2;
    size_t start = pos_;
    while (!at_end() && is_name_char(s_[pos_])) ++pos_;
    std::string_view got = s_.substr(start, pos_ - start);
    while (!at_end() && is_space(s_[pos_])) ++pos_;
    if (at_end()) return fail("Encountered unexpected EOF");
    if (got != name || s_[pos_] != '>') {
      return fail("Close tag on line " + where + " does not match open tag " + std::string(name));
    }
    ++pos_;
    return true;
  }

  bool entity(std::string& out) {
    size_t semicolon = s_.find(';', pos_);
    std::string where = line();
    if (semicolon == std::string_view::npos || semicolon - pos_ > 12) {
      return fail("Encountered unknown ampersand-escape sequence at line " + where);
    }
    std::string_view name = s_.substr(pos_ + 1, semicolon - pos_ - 1);
    pos_ = semicolon + 1;
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    for (auto [known, c] : kNamed) {
      if (name == known) {
        out += c;
        return true;
      }
    }
    if (name.size() < 2 || name[0] != '#') {
      return fail("Encountered unknown ampersand-escape sequence at line " + where);
    }
    bool hex = name[1] == 'x';
    std::string_view digits = name.substr(hex ? 2 : 1);
    uint32_t code = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || code == 0 ||
        code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return fail("Encountered unparseable Unicode sequence at line " + where);
    }
    medic::append_utf8(out, code);
    return true;
  }

  // Character data up to and including </name>.
  bool text(std::string_view name, std::string& out) {
    for (;;) {
      if (at_end()) return fail("Encountered unexpected EOF");
      char c = s_[pos_];
      if (next_is("</")) return close_tag(name);
      if (next_is("<![CDATA[")) {
        size_t start = pos_ + 9;
        if (!skip_past("]]>")) return false;
        out += s_.substr(start, pos_ - 3 - start);
      } else if (next_is("<!--")) {
        if (!skip_past("-->")) return false;
      } else if (c == '<') {
        return fail("Encountered unexpected element at line " + line());
      } else if (c == '&') {
        if (!entity(out)) return false;
      } else {
        out += c;
        ++pos_;
      }
    }
  }

  bool text_of(const Tag& tag, std::string& out) { return tag.empty || text(tag.name, out); }

  bool integer(const Tag& tag, Json& out) {
    std::string raw;
    std::string where = line();
    if (!text_of(tag, raw)) return false;
    std::string_view t = medic::trim(raw);
    if (t.empty()) return fail("Encountered empty <integer> on line " + where);
    bool negative = t[0] == '-';
    if (t[0] == '-' || t[0] == '+') t.remove_prefix(1);
    int base = 10;
    if (t.starts_with("0x") || t.starts_with("0X")) {
      base = 16;
      t.remove_prefix(2);
    }
    uint64_t magnitude = 0;
    auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), magnitude, base);
    if (t.empty() || (error != std::errc() && error != std::errc::result_out_of_range) ||
        end != t.data() + t.size()) {
      char bad = end < t.data() + t.size() ? *end : '?';
      return fail(std::string("Unknown character '") + bad + "' in <integer> on line " + where);
    }
    if (error == std::errc::result_out_of_range ||
        (negative && magnitude > static_cast<uint64_t>(INT64_MAX) + 1)) {
      return fail("Encountered <integer> too large to represent on line " + where);
    }
    if (negative) {
      out = magnitude == static_cast<uint64_t>(INT64_MAX) + 1 ? INT64_MIN
                                                               : -static_cast<int64_t>(magnitude);
    } else {
      out = magnitude;
    }
    return true;
  }

  bool real(const Tag& tag, Json& out) {
    std::string raw;
    std::string where = line();
    if (!text_of(tag, raw)) return false;
    std::string t(medic::trim(raw));
    std::string folded = medic::ascii_lower(t);
    if (folded == "nan" || folded == "inf" || folded == "infinity" || folded == "+infinity" ||
        folded == "-infinity" || folded == "-inf" || folded == "+inf") {
      fits_json_ = false;
      out = nullptr;
      return true;
    }
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    // strtod, not floating-point from_chars, which Apple's libc++ lacks before
    // macOS 13.3; the fakes never set a locale, so the decimal mark is ".".
    char* end = nullptr;
    errno = 0;
    double value = t.empty() || t[0] == ' ' ? 0 : std::strtod(t.c_str(), &end);
    if (t.empty() || t[0] == ' ' || errno == ERANGE || end != t.c_str() + t.size() || !std::isfinite(value)) {
      return fail("Encountered misformatted real on line " + where);
    }
    out = value;
    return true;
  }

  bool dict(const Tag& tag, Json& out) {
    out = Json::object();
    if (tag.empty) return true;
    for (;;) {
      if (!skip_misc()) return false;
      if (next_is("</")) return close_tag("dict");
      Tag key;
      if (!open_tag(key)) return false;
      if (key.name != "key") return fail("Found non-key inside <dict> at line " + line());
      std::string name;
      if (!text_of(key, name) || !skip_misc()) return false;
      if (next_is("</")) return fail("Value missing for key inside <dict> at line " + line());
      Tag tag_of_value;
      Json child;
      if (!open_tag(tag_of_value) || !value(tag_of_value, child)) return false;
      out[name] = std::move(child);
    }
  }

  bool array(const Tag& tag, Json& out) {
    out = Json::array();
    if (tag.empty) return true;
    for (;;) {
      if (!skip_misc()) return false;
      if (next_is("</")) return close_tag("array");
      Tag item;
      Json child;
      if (!open_tag(item) || !value(item, child)) return false;
      out.push_back(std::move(child));
    }
  }

  bool value(const Tag& tag, Json& out) {
    const std::string& n = tag.name;
    if (n == "dict") return dict(tag, out);
    if (n == "array") return array(tag, out);
    if (n == "integer") return integer(tag, out);
    if (n == "real") return real(tag, out);
    std::string content;
    if (n == "string" || n == "key") {
      if (!text_of(tag, content)) return false;
      out = std::move(content);
      return true;
    }
    if (n == "true" || n == "false") {
      if (!text_of(tag, content)) return false;
      out = n == "true";
      return true;
    }
    if (n == "date" || n == "data") {
      fits_json_ = false;
      out = nullptr;
      return text_of(tag, content);
    }
    return fail("Encountered unknown tag " + n + " on line " + line());
  }

  std::string_view s_;
  size_t pos_ = 0;
  bool fits_json_ = true;
  std::string error_;
};

// NSJSONSerialization escapes every solidus; "/" occurs only inside
// strings in JSON text, so escaping all of them is exact.
std::string escape_solidus(const std::string& json) {
  std::string out;
  for (char c : json) {
    if (c == '/') out += '\\';
    out += c;
  }
  return out;
}

}  // namespace

PlistConversion plist_to_json(std::string_view xml) {
  if (xml.empty()) {
    return {false, "", std::string("Property List error: Cannot parse a NULL or zero-length data") + kJsonError};
  }
  if (!medic::is_valid_utf8(xml)) {
    return {false, "", std::string("Property List error: Could not interpret the text as UTF-8") + kJsonError};
  }
  std::string_view start = medic::trim_start(xml);
  if (start.starts_with("{") || start.starts_with("[")) {
    // plutil reads property lists written as JSON too.
    auto parsed = medic::parse_json(xml);
    if (parsed) return {true, escape_solidus(medic::to_text(*parsed)), ""};
    return {false, "", "Property List error: Unexpected character " + std::string(1, start[0]) +
                           " at line 1 / JSON error: " + parsed.error()};
  }
  Reader reader(xml);
  Json root;
  if (!reader.document(root)) return {false, "", "Property List error: " + reader.error() + kJsonError};
  if (!reader.fits_json() || !(root.is_object() || root.is_array())) return {false, "", kNotForJson};
  return {true, escape_solidus(medic::to_text(root)), ""};
}

}  // namespace sim
