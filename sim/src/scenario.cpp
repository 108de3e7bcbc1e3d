// `korvel-sim setup SCENARIO DIR`, which sim/run calls once it has made the
// folders of a fresh simulated Mac in DIR: reads the scenario, with the
// scenarios it extends merged in, places the files it lists below sysroot/
// and home/, and writes the merged scenario as the state, state.json.
#include <sys/stat.h>

#include <cstdio>

#include "core/paths.h"
#include "core/text.h"
#include "sim.h"

namespace sim {
namespace {

// A scenario may extend another at most this deep; deeper is taken for a loop.
constexpr int kMaxExtends = 8;

struct Broken {
  std::string message;
};

// Objects merge key by key; "tool_outputs" are the extending file's first,
// then the base's (the first match wins); anything else the extension gives
// replaces the base's.
void merge(Json& base, const Json& extension, bool top) {
  for (auto it = extension.begin(); it != extension.end(); ++it) {
    Json& into = base[it.key()];
    if (top && it.key() == "tool_outputs" && into.is_array() && it->is_array()) {
      into.insert(into.begin(), it->begin(), it->end());
    } else if (into.is_object() && it->is_object()) {
      merge(into, *it, false);
    } else {
      into = *it;
    }
  }
}

// What is wrong with the keys setup itself reads, or "".
std::string flaw(const Json& scenario) {
  for (const char* key : {"files", "home_files"}) {
    if (!field(scenario, key).is_null() && !field(scenario, key).is_object()) {
      return "\"" + std::string(key) + "\" must be an object of paths";
    }
  }
  const Json& recordings = field(scenario, "tool_outputs");
  if (!recordings.is_null() && !recordings.is_array()) return "\"tool_outputs\" must be an array";
  for (const Json& r : recordings.is_array() ? recordings : Json::array()) {
    bool ok = field(r, "argv").is_array() && !field(r, "argv").empty();
    for (const Json& word : field(r, "argv")) ok = ok && word.is_string();
    for (const char* key : {"stdout", "stderr"}) ok = ok && (field(r, key).is_null() || field(r, key).is_string());
    if (!ok || !(field(r, "exit").is_null() || field(r, "exit").is_number_integer())) {
      return "each of \"tool_outputs\" is {\"argv\": [tool, arguments…], \"stdout\": text, \"stderr\": text, \"exit\": integer}, not " +
             medic::to_text(r);
    }
  }
  return "";
}

Json load(const std::string& path, int depth) {
  auto text = medic::read_file(path);
  if (!text) throw Broken{"cannot read scenario " + path + ": " + text.error()};
  auto own = medic::parse_json(*text);
  if (!own || !own->is_object()) throw Broken{"scenario " + path + " is not a JSON object" + (own ? "" : ": " + own.error())};
  if (std::string wrong = flaw(*own); !wrong.empty()) throw Broken{"scenario " + path + ": " + wrong};
  const Json& base = field(*own, "extends");
  if (base.is_null()) return *own;
  const std::string name = base.is_string() ? base.get<std::string>() : "";
  const std::string base_path = std::string(MEDIC_SIM_SCENARIOS) + "/" + name + ".json";
  if (name.empty() || medic::contains(name, "/") || !medic::is_regular_file(base_path)) {
    throw Broken{"scenario " + path + ": \"extends\" names no scenario of " MEDIC_SIM_SCENARIOS ": " + medic::to_text(base)};
  }
  if (depth >= kMaxExtends) throw Broken{"scenario " + path + ": \"extends\" goes round in a loop"};
  Json merged = load(base_path, depth + 1);
  own.value().erase("extends");
  merge(merged, *own, true);
  return merged;
}

// Writes the scenario's files below `base`: a key ending in "/" is a folder;
// a value is the file's text or {"content", "executable"}.
bool place(const std::string& base, const Json& files) {
  for (auto it = files.begin(); files.is_object() && it != files.end(); ++it) {
    std::string path = medic::join_path(base, it.key());
    if (medic::ends_with(it.key(), "/")) {
      if (!medic::make_dirs(path)) return false;
      continue;
    }
    std::string content = it->is_string() ? it->get<std::string>() : text_of(*it, "content");
    if (!medic::make_dirs(path.substr(0, path.rfind('/'))) || !medic::write_file(path, {content})) return false;
    if (flag_of(*it, "executable")) ::chmod(path.c_str(), 0755);
  }
  return true;
}

}  // namespace

int setup(const std::string& scenario_path, const std::string& dir) {
  try {
    const Json scenario = load(scenario_path, 0);
    const SimPaths paths{dir};
    if (!place(paths.real("/"), field(scenario, "files")) || !place(paths.real("~/"), field(scenario, "home_files"))) {
      throw Broken{"cannot lay out the files of scenario " + scenario_path};
    }
    if (!medic::replace_file_atomically(dir + "/state.json", medic::to_text(scenario, medic::Pretty::yes))) {
      throw Broken{"cannot write the state in " + dir};
    }
    return 0;
  } catch (const Broken& b) {
    std::fprintf(stderr, "korvel-sim: %s\n", b.message.c_str());
    return 70;
  }
}

}  // namespace sim
