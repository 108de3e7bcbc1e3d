// korvel-sim: every fake macOS tool in one program, chosen by the name it is
// started under; `korvel-sim setup SCENARIO DIR` lays out a fresh simulated Mac.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>

#include "core/paths.h"
#include "core/text.h"
#include "sim.h"

namespace sim {
// One name, two fakes: the status query and the setter.
ToolOutput spctl_any(Call& call) {
  return call.args.size() == 1 && call.args[0] == "--master-enable" ? spctl_set(call) : spctl(call);
}
ToolOutput socketfilterfw_any(Call& call) {
  return !call.args.empty() && call.args[0] == "--setglobalstate" ? socketfilterfw_set(call)
                                                                  : socketfilterfw(call);
}
}  // namespace sim

namespace {

using sim::Json;


const std::map<std::string, sim::Tool>& tools() {
  static const std::map<std::string, sim::Tool> kTools = {
      {"scutil", sim::scutil},
      {"networksetup", sim::networksetup},
      {"ifconfig", sim::ifconfig},
      {"netstat", sim::netstat},
      {"pfctl", sim::pfctl},
      {"ps", sim::ps},
      {"systemextensionsctl", sim::systemextensionsctl},
      {"kill", sim::kill},
      {"killall", sim::killall},
      {"dscacheutil", sim::dscacheutil},
      {"route", sim::route},
      {"launchctl", sim::launchctl},
      {"open", sim::open_tool},
      {"df", sim::df},
      {"spctl", sim::spctl_any},
      {"socketfilterfw", sim::socketfilterfw_any},
      {"lsof", sim::lsof},
      {"codesign", sim::codesign},
      {"curl", sim::curl},
      {"plutil", sim::plutil},
      // The administrator shell is handled before the state lock is taken.
      {"osascript", sim::osascript_login_items},
  };
  return kTools;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "korvel-sim: %s\n", message.c_str());
  return 70;
}

void write_out(const std::string& text, FILE* to) {
  std::fwrite(text.data(), 1, text.size(), to);
  std::fflush(to);
}

// The scenario's recorded answer for exactly this argument vector, if any.
const Json* replay(Json& state, const Json& argv) {
  for (const Json& recorded : sim::list_of(state, "tool_outputs")) {
    if (sim::field(recorded, "argv") == argv) return &recorded;
  }
  return nullptr;
}

// MEDIC_SIM_FAULT=KIND makes the fakes misbehave once their work is done, for
// the fault tests; MEDIC_SIM_FAULT_TOOLS=a,b limits it to those tools.
//   hang      print, then never exit
//   signal    print, then die from SIGKILL
//   flood     print, then 10 MB more, in lines of 1 MB
//   badbytes  print with an invalid byte at every line start and a cut
//             multi-byte sequence at the end
//   cut       print only the first half of the lines, and succeed
int finish(const std::string& name, sim::ToolOutput output) {
  const char* kind = std::getenv("MEDIC_SIM_FAULT");
  const char* only = std::getenv("MEDIC_SIM_FAULT_TOOLS");
  bool faulty = kind && *kind &&
                (!only || !*only || medic::contains("," + std::string(only) + ",", "," + name + ","));
  std::string fault = faulty ? kind : "";
  if (fault == "badbytes") {
    std::string bad = "\xff";
    for (char c : output.out) {
      bad += c;
      if (c == '\n' || c == '\r') bad += '\xfe';
    }
    output.out = bad + "\xe2\x82";
  } else if (fault == "cut") {
    size_t lines = 0;
    for (char c : output.out) lines += c == '\n' || c == '\r';
    size_t keep = lines / 2, seen = 0, at = 0;
    while (at < output.out.size() && seen < keep) {
      char c = output.out[at++];
      seen += c == '\n' || c == '\r';
    }
    output.out.resize(at);
    output.exit = 0;
  }
  write_out(output.out, stdout);
  write_out(output.err, stderr);
  if (fault == "flood") {
    std::string line(1024 * 1024 - 1, 'x');
    line += '\n';
    for (int i = 0; i < 10; ++i) write_out(line, stdout);
  } else if (fault == "signal") {
    ::kill(::getpid(), SIGKILL);
  } else if (fault == "hang") {
    for (;;) ::pause();
  }
  return output.exit;
}

bool ends_with_slash(const std::string& text) { return !text.empty() && text.back() == '/'; }

Json load_json(const std::string& path) {
  auto text = medic::read_file(path);
  if (!text) return nullptr;
  auto value = medic::parse_json(*text);
  return value ? *value : Json(nullptr);
}

// Lays out DIR: state.json (the scenario), home/, sysroot/ with the files
// the scenario lists, and the firewall tool at its absolute system path.
int setup(const std::string& scenario_path, const std::string& dir) {
  Json scenario = load_json(scenario_path);
  if (!scenario.is_object()) return fail("cannot read scenario " + scenario_path);
  std::string home = dir + "/home", root = dir + "/sysroot";
  for (const std::string& folder : {home, root, root + "/Library/LaunchDaemons",
                                    root + "/Library/LaunchAgents", root + "/Applications",
                                    root + "/usr/libexec/ApplicationFirewall"}) {
    if (!medic::make_dirs(folder)) return fail("cannot create " + folder);
  }
  auto place = [&](const std::string& base, const Json& files) -> bool {
    if (!files.is_object()) return true;
    for (auto it = files.begin(); it != files.end(); ++it) {
      std::string path = medic::join_path(base, it.key());
      const Json& spec = *it;
      if (ends_with_slash(it.key())) {
        if (!medic::make_dirs(path)) return false;
        continue;
      }
      if (!medic::make_dirs(path.substr(0, path.rfind('/')))) return false;
      std::string content = spec.is_string() ? spec.get<std::string>() : sim::text_of(spec, "content");
      if (!medic::write_file(path, {content})) return false;
      if (sim::flag_of(spec, "executable")) ::chmod(path.c_str(), 0755);
    }
    return true;
  };
  if (!place(root, sim::field(scenario, "files")) || !place(home, sim::field(scenario, "home_files"))) {
    return fail("cannot lay out the scenario's files");
  }
  char self[4096];
#ifdef __APPLE__
  uint32_t size = sizeof self;
  if (_NSGetExecutablePath(self, &size) != 0) return fail("cannot find myself");
#else
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return fail("cannot find myself");
  self[n] = 0;
#endif
  std::string firewall = root + "/usr/libexec/ApplicationFirewall/socketfilterfw";
  ::unlink(firewall.c_str());
  if (::symlink(self, firewall.c_str()) != 0) return fail("cannot link the firewall tool");
  if (!medic::replace_file_atomically(dir + "/state.json", medic::to_text(scenario, medic::Pretty::yes))) {
    return fail("cannot write the state");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string name = std::string(medic::last_path_piece(argv[0]));
  if (name == "korvel-sim") {
    if (argc == 4 && std::string(argv[1]) == "setup") return setup(argv[2], argv[3]);
    std::fputs("usage: korvel-sim setup SCENARIO.json DIR\n", stderr);
    return 64;
  }
  const char* state_path = std::getenv("MEDIC_SIM_STATE");
  if (!state_path || !*state_path) return fail("no simulator state (MEDIC_SIM_STATE); refusing to run");
  std::vector<std::string> args(argv + 1, argv + argc);
  bool as_root = std::getenv("MEDIC_SIM_AS_ROOT") != nullptr;

  if (const char* latency = std::getenv("MEDIC_SIM_LATENCY_MS")) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atol(latency)));
  }

  std::string state_file = state_path;
  std::string folder = state_file.substr(0, state_file.rfind('/'));
  Json call_record = Json::object();
  call_record["argv"] = Json::array({name});
  for (const std::string& arg : args) call_record["argv"].push_back(arg);
  if (as_root) call_record["root"] = true;
  (void)medic::append_line(folder + "/calls.jsonl", medic::to_text(call_record));

  // Readers share the state; a tool that turns out to change it runs again
  // alone, on a fresh read.
  int lock = ::open((state_file + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (lock < 0) return fail("cannot open the state lock");
  sim::ToolOutput output;
  if (name == "osascript" && sim::is_admin_script(args)) {
    if (::flock(lock, LOCK_SH) != 0) return fail("cannot lock the state");
    Json state = load_json(state_file);
    ::close(lock);
    return finish(name, sim::osascript_admin_shell(args[1], state));
  }
  for (int mode : {LOCK_SH, LOCK_EX}) {
    if (::flock(lock, mode) != 0) return fail("cannot lock the state");
    Json state = load_json(state_file);
    if (!state.is_object()) return fail("cannot read the state " + state_file);
    const Json* recorded = replay(state, call_record["argv"]);
    if (recorded) {
      output = {sim::text_of(*recorded, "stdout"), sim::text_of(*recorded, "stderr"),
                sim::field(*recorded, "exit").is_number() ? (*recorded)["exit"].get<int>() : 0};
      break;
    }
    auto tool = tools().find(name);
    if (tool == tools().end()) return fail("no fake for tool " + name);
    sim::Call call{args, state, as_root};
    output = tool->second(call);
    if (!call.changed) break;
    if (mode == LOCK_EX) {
      if (!medic::replace_file_atomically(state_file, medic::to_text(state, medic::Pretty::yes))) {
        return fail("cannot save the state");
      }
      break;
    }
    ::flock(lock, LOCK_UN);
  }
  ::close(lock);
  return finish(name, output);
}
