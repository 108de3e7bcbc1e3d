#include "tools/netstat.h"

#include "core/text.h"

namespace medic {

Json RouteRow::to_json() const {
  Json out = Json::object();
  out["destination"] = destination;
  out["gateway"] = gateway;
  out["interface"] = interface;
  out["family"] = family;
  return out;
}

std::optional<RouteRow> read_route_line(std::string_view line, std::string_view family) {
  const std::vector<std::string> parts = words(line);
  if (parts.size() < 2) return std::nullopt;
  RouteRow row{parts[0], parts[1], "", std::string(family)};
  // An Expire column may follow the interface: the last word of letters
  // then digits is it.
  for (size_t i = parts.size(); i-- > 1;) {
    const std::string& word = parts[i];
    size_t letters = 0;
    while (letters < word.size() && word[letters] >= 'a' && word[letters] <= 'z') ++letters;
    bool digits = letters > 0 && letters < word.size();
    for (size_t k = letters; k < word.size(); ++k) digits = digits && word[k] >= '0' && word[k] <= '9';
    if (digits) {
      row.interface = word;
      break;
    }
  }
  return row;
}

std::string route_interface(std::string_view line) {
  std::optional<RouteRow> row = read_route_line(line, "");
  return row ? row->interface : "";
}

}  // namespace medic
