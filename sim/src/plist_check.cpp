// The first error plutil reports in an XML property list, in its words.
// libplist reads the values, but it lets through lists plutil refuses (a
// key without a value, "12x" as an integer) and says nothing of where or why
// it failed: this walks the grammar once, building nothing.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "core/text.h"
#include "sim.h"

namespace sim {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == ':' ||
         c == '.' || c == '-';
}

bool is_container(const std::string& name) { return name == "plist" || name == "dict" || name == "array"; }

// What is wrong with an integer's text, or "".
std::string integer_error(std::string_view t) {
  t = medic::trim(t);
  if (t.empty()) return "Encountered empty <integer>";
  bool negative = t[0] == '-';
  if (t[0] == '-' || t[0] == '+') t.remove_prefix(1);
  int base = t.starts_with("0x") || t.starts_with("0X") ? 16 : 10;
  if (base == 16) t.remove_prefix(2);
  uint64_t magnitude = 0;
  auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), magnitude, base);
  if (t.empty() || (error != std::errc() && error != std::errc::result_out_of_range) || end != t.data() + t.size()) {
    return std::string("Unknown character '") + (end < t.data() + t.size() ? *end : '?') + "' in <integer>";
  }
  if (error == std::errc::result_out_of_range || (negative && magnitude > static_cast<uint64_t>(INT64_MAX) + 1)) {
    return "Encountered <integer> too large to represent";
  }
  return "";
}

// Infinities and NaN are read (JSON cannot hold them: the conversion fails
// later); anything else strtod does not take whole is misformatted. strtod,
// not floating-point from_chars, which Apple's libc++ lacks before macOS
// 13.3; the fakes never set a locale, so the decimal mark is ".".
bool real_ok(std::string_view raw) {
  std::string t(medic::trim(raw)), folded = medic::ascii_lower(t);
  for (const char* infinite : {"nan", "inf", "infinity", "+infinity", "-infinity", "-inf", "+inf"}) {
    if (folded == infinite) return true;
  }
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  if (t.empty() || t[0] == ' ') return false;
  char* end = nullptr;
  errno = 0;
  double value = std::strtod(t.c_str(), &end);
  return errno != ERANGE && end == t.c_str() + t.size() && std::isfinite(value);
}

// An entity's text from "&" to ";" (both excluded), or nothing when unknown.
std::optional<std::string> entity(std::string_view name) {
  static constexpr std::pair<std::string_view, char> kNamed[] = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
  for (auto [known, c] : kNamed) {
    if (name == known) return std::string(1, c);
  }
  if (name.size() < 2 || name[0] != '#') return std::nullopt;
  bool hex = name[1] == 'x';
  std::string_view digits = name.substr(hex ? 2 : 1);
  uint32_t code = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
  std::string out;
  if (!digits.empty() && error == std::errc() && end == digits.data() + digits.size() && code != 0 &&
      code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF)) {
    medic::append_utf8(out, code);
  }
  return out;  // empty: an unparseable character number
}

// An element not yet closed: its name, where its open tag ends, the text
// read so far; a dict also whether a key waits for its value, a plist
// whether it holds its value.
struct Open {
  std::string name;
  size_t at = 0;
  std::string text;
  bool pending = false;
};

}  // namespace

std::string first_plist_error(std::string_view& xml) {
  const std::string_view s = xml;
  const std::string eof = "Encountered unexpected EOF";
  size_t pos = 0;
  std::vector<Open> open;
  // Line numbers are counted only for the message: a long list stays one pass.
  auto line = [&](size_t at) { return std::to_string(1 + std::count(s.begin(), s.begin() + at, '\n')); };
  auto next_is = [&](std::string_view text) { return s.substr(pos).starts_with(text); };
  auto skip_past = [&](std::string_view end) {
    size_t found = s.find(end, pos);
    pos = found == std::string_view::npos ? s.size() : found + end.size();
    return found != std::string_view::npos;
  };
  // Checks the text of the element just closed, and tells its container.
  auto close = [&]() -> std::string {
    Open done = std::move(open.back());
    open.pop_back();
    std::string wrong = done.name == "integer" ? integer_error(done.text) : "";
    if (!wrong.empty()) return wrong + " on line " + line(done.at);
    if (done.name == "real" && !real_ok(done.text)) return "Encountered misformatted real on line " + line(done.at);
    if (!open.empty()) open.back().pending = open.back().name == "dict" ? !open.back().pending : true;
    return "";
  };
  while (true) {
    Open* top = open.empty() ? nullptr : &open.back();
    bool between = !top || is_container(top->name);
    // Between elements: white space, comments, processing instructions, the document type.
    while (between && pos < s.size() && is_space(s[pos])) ++pos;
    if (between && (next_is("<!--") || next_is("<?") || next_is("<!DOCTYPE"))) {
      if (!skip_past(next_is("<!--") ? "-->" : next_is("<?") ? "?>" : s.find('[', pos) < s.find('>', pos) ? "]>" : ">")) {
        return eof;
      }
      continue;
    }
    if (pos >= s.size()) return eof;
    if (top && next_is("</")) {
      if (top->name == "dict" && top->pending) return "Value missing for key inside <dict> at line " + line(pos);
      if (top->name == "plist" && !top->pending) return "Unexpected character < at line " + line(pos);
      const size_t where = pos;
      size_t start = pos += 2;
      while (pos < s.size() && is_name_char(s[pos])) ++pos;
      std::string_view name = s.substr(start, pos - start);
      while (pos < s.size() && is_space(s[pos])) ++pos;
      if (pos >= s.size()) return eof;
      if (name != top->name || s[pos++] != '>') return "Close tag on line " + line(where) + " does not match open tag " + top->name;
      if (std::string wrong = close(); !wrong.empty()) return wrong;
      if (open.empty()) break;
    } else if (!between) {
      // Character data.
      if (next_is("<![CDATA[")) {
        size_t start = pos + 9;
        if (!skip_past("]]>")) return eof;
        top->text += s.substr(start, pos - 3 - start);
      } else if (next_is("<!--")) {
        if (!skip_past("-->")) return eof;
      } else if (s[pos] == '<') {
        return "Encountered unexpected element at line " + line(pos);
      } else if (s[pos] != '&') {
        top->text += s[pos++];
      } else {
        const size_t semicolon = s.find(';', pos);
        const size_t where = pos;
        auto text = semicolon == std::string_view::npos || semicolon - pos > 12
                        ? std::nullopt
                        : entity(s.substr(pos + 1, semicolon - pos - 1));
        if (!text) return "Encountered unknown ampersand-escape sequence at line " + line(where);
        if (text->empty()) return "Encountered unparseable Unicode sequence at line " + line(where);
        top->text += *text;
        pos = semicolon + 1;
      }
    } else {
      // An open tag, in a container or as the document's root.
      if (top && top->name == "plist" && top->pending) return eof;
      if (s[pos] != '<' || next_is("</")) return std::string("Unexpected character ") + s[pos] + " at line " + line(pos);
      size_t start = ++pos;
      while (pos < s.size() && is_name_char(s[pos])) ++pos;
      Open tag{std::string(s.substr(start, pos - start))};
      if (tag.name.empty()) return "Malformed tag on line " + line(pos);
      for (char quote = 0; pos < s.size() && (quote || s[pos] != '>'); ++pos) {
        quote = quote ? (s[pos] == quote ? 0 : quote) : (s[pos] == '"' || s[pos] == '\'' ? s[pos] : 0);
      }
      if (pos++ >= s.size()) return eof;
      const bool empty = s[pos - 2] == '/';  // <name/>
      tag.at = pos;
      if (top && top->name == "dict" && !top->pending && tag.name != "key") {
        return "Found non-key inside <dict> at line " + line(tag.at);
      }
      static const std::string kKnown[] = {"plist",   "dict", "array", "key",   "string", "integer",
                                           "real",    "true", "false", "date",  "data"};
      if (std::find(std::begin(kKnown), std::end(kKnown), tag.name) == std::end(kKnown) || (tag.name == "plist" && top)) {
        return "Encountered unknown tag " + tag.name + " on line " + line(tag.at);
      }
      if (tag.name == "plist" && empty) return "Encountered empty plist tag";
      open.push_back(std::move(tag));
      if (!empty) continue;
      if (std::string wrong = close(); !wrong.empty()) return wrong;
      if (open.empty()) break;
    }
  }
  xml = xml.substr(0, pos);
  return "";
}

}  // namespace sim
