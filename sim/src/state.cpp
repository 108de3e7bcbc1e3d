#include "sim.h"

#include <cstdlib>

namespace sim {

std::string sim_folder() {
  const char* state = std::getenv("MEDIC_SIM_STATE");
  std::string path = state ? state : "";
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string pad(const std::string& text, size_t width, bool right) {
  if (text.size() >= width) return text;
  std::string fill(width - text.size(), ' ');
  return right ? fill + text : text + fill;
}

ToolOutput usage(const std::string& tool) {
  return {"", "usage: " + tool + " (simulated): arguments not understood\n", 64};
}

const Json& field(const Json& object, const char* key) {
  static const Json kNull;
  if (!object.is_object()) return kNull;
  auto it = object.find(key);
  return it == object.end() ? kNull : *it;
}

std::string text_of(const Json& object, const char* key, const std::string& fallback) {
  const Json& value = field(object, key);
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return value.dump();
  return fallback;
}

bool flag_of(const Json& object, const char* key, bool fallback) {
  const Json& value = field(object, key);
  return value.is_boolean() ? value.get<bool>() : fallback;
}

Json& list_of(Json& state, const char* key) {
  Json& value = state[key];
  if (!value.is_array()) value = Json::array();
  return value;
}

Json* find_in(Json& state, const char* list, const char* key, const std::string& value) {
  for (Json& item : list_of(state, list)) {
    if (text_of(item, key) == value) return &item;
  }
  return nullptr;
}

}  // namespace sim
