#include "tools/scutil.h"

#include "core/text.h"

namespace medic {

Json NcService::to_json() const {
  Json out = Json::object();
  out["id"] = id;
  out["name"] = name;
  out["kind"] = kind;
  out["status"] = status;
  return out;
}

std::optional<NcService> read_nc_line(std::string_view raw) {
  std::string_view line = trim(raw);
  if (starts_with(line, "*")) line = trim(line.substr(1));
  if (!starts_with(line, "(")) return std::nullopt;
  const size_t close = line.find(')');
  if (close == std::string_view::npos) return std::nullopt;
  NcService s;
  s.status = std::string(line.substr(1, close - 1));
  std::string_view rest = trim(line.substr(close + 1));
  // A pasted copy may hold a redacted id in brackets: "[uuid here]".
  const size_t end = starts_with(rest, "[") && rest.find(']') != std::string_view::npos ? rest.find(']') + 1
                                                                                        : rest.find_first_of(" \t");
  s.id = std::string(rest.substr(0, end));
  if (s.id.empty()) return std::nullopt;
  rest = end == std::string_view::npos ? std::string_view() : trim(rest.substr(end));
  // The name may hold quotes itself: it ends at the last quote.
  const size_t open = rest.find('"'), last = rest.rfind('"');
  if (open != std::string_view::npos && last > open) {
    s.kind = std::string(trim(rest.substr(0, open)));
    s.name = std::string(rest.substr(open + 1, last - open - 1));
  } else {
    s.kind = std::string(rest);
  }
  return s;
}

std::vector<NcService> parse_nc_list(std::string_view output) {
  std::vector<NcService> services;
  for (const std::string& raw : split_lines(output)) {
    if (std::optional<NcService> s = read_nc_line(raw)) services.push_back(std::move(*s));
  }
  return services;
}

bool nc_lists(const std::vector<NcService>& services, std::string_view service) {
  for (const NcService& s : services) {
    if (s.id == service || s.name == service) return true;
  }
  return false;
}

}  // namespace medic
