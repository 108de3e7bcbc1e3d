// The state file: field helpers for the fakes, and the locked
// read-run-write of one tool call.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

#include "core/paths.h"
#include "sim.h"

namespace sim {

std::string pad(const std::string& text, size_t width, bool right) {
  if (text.size() >= width) return text;
  std::string fill(width - text.size(), ' ');
  return right ? fill + text : text + fill;
}

ToolOutput usage(const std::string& tool) { return {"", "usage: " + tool + " (simulated): arguments not understood\n", 64}; }

const Json& field(const Json& object, const char* key) {
  static const Json kNull;
  if (!object.is_object()) return kNull;
  auto it = object.find(key);
  return it == object.end() ? kNull : *it;
}

std::string text_of(const Json& object, const char* key, const std::string& fallback) {
  const Json& value = field(object, key);
  if (value.is_string()) return value.get<std::string>();
  return value.is_number() ? value.dump() : fallback;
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

bool held(Json& state, const std::string& interface) {
  for (const Json& process : list_of(state, "processes")) {
    for (const Json& name : field(process, "holds")) {
      if (name == interface) return true;
    }
  }
  return false;
}

namespace {

ToolOutput refuse(const std::string& message) { return {"", "korvel-sim: " + message + "\n", 70}; }

const char* state_file() { return std::getenv("MEDIC_SIM_STATE"); }

Json load_state() {
  auto text = medic::read_file(state_file());
  if (!text) return nullptr;
  auto value = medic::parse_json(*text);
  return value && value->is_object() ? *value : Json(nullptr);
}

// The state's lock, shared by readers; closed (and so released) at the end.
struct Lock {
  int fd = ::open((std::string(state_file()) + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  ~Lock() {
    if (fd >= 0) ::close(fd);
  }
  bool take(int mode) const { return fd >= 0 && ::flock(fd, mode) == 0; }
};

}  // namespace

Json read_state() {
  Lock lock;
  return lock.take(LOCK_SH) ? load_state() : Json(nullptr);
}

ToolOutput run_on_state(const Json& argv, bool as_root, Tool fake) {
  Lock lock;
  // Readers share the state; a call that turns out to change it runs again
  // alone, on a fresh read.
  for (int mode : {LOCK_SH, LOCK_EX}) {
    if (!lock.take(mode)) return refuse("cannot lock the state");
    Json state = load_state();
    if (state.is_null()) return refuse(std::string("cannot read the state ") + state_file());
    if (auto recorded = replayed(state, argv)) return *recorded;
    if (!fake) return refuse("no recorded output of " + medic::to_text(argv) + " in this scenario");
    std::vector<std::string> args = argv.get<std::vector<std::string>>();
    Call call{std::span(args).subspan(1), state, as_root};
    ToolOutput output = fake(call);
    if (!call.changed) return output;
    if (mode == LOCK_EX) {
      bool saved = medic::replace_file_atomically(state_file(), medic::to_text(state, medic::Pretty::yes)).has_value();
      return saved ? output : refuse("cannot save the state");
    }
    ::flock(lock.fd, LOCK_UN);
  }
  return {};
}

}  // namespace sim
