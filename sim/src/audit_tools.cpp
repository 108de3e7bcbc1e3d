// Fakes of the tools the health check, the security audit and the VPN
// scanner read, in the layouts of the real outputs (see the recorded macOS
// outputs beside the project). None of them changes the state.
//
// Scenario state they read (every key optional):
//   "disk":        {"size", "used", "avail", "capacity", "iused", "ifree"} of
//                  the start-up volume, as `df -h /` prints them ("460Gi", "7%")
//   "gatekeeper":  "enabled" (default) or "disabled"
//   "firewall":    the application firewall's state, 0 (default), 1 or 2
//   "listening":   the `lsof -i -P -n` rows: a string is printed verbatim; an
//                  object {"pid", "name", "node" (TCP), "type" (IPv4), "fd"
//                  (3u), "command", "user", "device"} takes the command and
//                  user of the process with that pid in "processes" when it
//                  names none. "name" carries the state, e.g. "*:53 (LISTEN)"
//   "unsigned_programs": paths codesign finds no signature on, as the
//                  simulated Mac names them ("/usr/local/bin/x"; "~/x" for
//                  the home); every other existing file is signed
//   "curl":        {"stdout": the lookup's answer, "delay_ms": how long it
//                  takes, "hang": true never answers, so curl's --max-time
//                  ends it}; absent: no network
//   "login_items": the names System Events lists
// Property lists are real files: plutil reads the path it is given.
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "core/paths.h"
#include "core/text.h"
#include "plist.h"
#include "sim.h"

namespace sim {
namespace {

// Where a path given to a tool is on the disk: paths inside the simulator's
// folder are used as they are, other absolute paths lie below its system
// root (the fakes never look at the real system), relative ones are taken
// from the working folder.
std::string on_disk(const std::string& path) {
  std::string folder = sim_folder() + "/";
  if (path.empty() || path[0] != '/' || medic::starts_with(path, folder)) return path;
  return folder + "sysroot" + path;
}

// The name the simulated Mac gives that path: "/x" below the system root,
// "~/x" below the home.
std::string simulated_name(const std::string& path) {
  std::string root = sim_folder() + "/sysroot", home = sim_folder() + "/home";
  if (medic::starts_with(path, root + "/")) return path.substr(root.size());
  if (medic::starts_with(path, home + "/")) return "~" + path.substr(home.size());
  return path;
}

}  // namespace

// --- df ---------------------------------------------------------------------

ToolOutput df(Call& call) {
  const auto& a = call.args;
  if (!(a.size() == 2 && a[0] == "-h" && a[1] == "/")) return usage("df");
  const Json& disk = field(call.state, "disk");
  std::string out = "Filesystem        Size    Used   Avail Capacity iused ifree %iused  Mounted on\n";
  out += pad("/dev/disk3s1s1", 14) + pad(text_of(disk, "size", "460Gi"), 8, true) +
         pad(text_of(disk, "used", "15Gi"), 8, true) + pad(text_of(disk, "avail", "210Gi"), 8, true) +
         pad(text_of(disk, "capacity", "7%"), 7, true) + pad(text_of(disk, "iused", "459k"), 8, true) +
         pad(text_of(disk, "ifree", "2.2G"), 6, true) + pad("0%", 6, true) + "   /\n";
  return {out};
}

// --- spctl, socketfilterfw --------------------------------------------------

ToolOutput spctl(Call& call) {
  const auto& a = call.args;
  if (!(a.size() == 1 && a[0] == "--status")) return usage("spctl");
  bool enabled = text_of(call.state, "gatekeeper", "enabled") != "disabled";
  return {enabled ? "assessments enabled\n" : "assessments disabled\n"};
}

ToolOutput socketfilterfw(Call& call) {
  const auto& a = call.args;
  if (!(a.size() == 1 && a[0] == "--getglobalstate")) return usage("socketfilterfw");
  std::string state = text_of(call.state, "firewall", "0");
  if (state == "1") return {"Firewall is enabled. (State = 1)\n"};
  if (state == "2") return {"Firewall is blocking all non-essential incoming connections. (State = 2)\n"};
  return {"Firewall is disabled. (State = 0)\n"};
}

// --- lsof -------------------------------------------------------------------

namespace {

// lsof shows the first nine characters of the process name, spaces escaped.
std::string lsof_command(const std::string& name) {
  std::string escaped;
  for (char c : name) escaped += c == ' ' ? std::string("\\x20") : std::string(1, c);
  return escaped.substr(0, 9);
}

struct LsofRow {
  std::string command, pid, user, fd, type, device, size, node, name;
};

std::string lsof_line(const LsofRow& row, size_t user_width) {
  return pad(row.command, 9) + pad(row.pid, 6, true) + " " + pad(row.user, user_width, true) +
         pad(row.fd, 6, true) + pad(row.type, 6, true) + pad(row.device, 19, true) +
         pad(row.size, 9, true) + pad(row.node, 5, true) + " " + row.name;
}

// One socket row; the command and user come from the process with its pid
// unless the entry names them.
LsofRow lsof_row(const Json& state, const Json& entry) {
  std::string pid = text_of(entry, "pid");
  std::string program = "?", user = "me";
  const Json& processes = field(state, "processes");
  for (const Json& process : processes.is_array() ? processes : Json::array()) {
    if (text_of(process, "pid") != pid) continue;
    const std::string command = text_of(process, "command", "?");
    program = std::string(medic::last_path_piece(command));
    user = text_of(process, "user", "me");
  }
  LsofRow row{lsof_command(text_of(entry, "command", program)), pid, text_of(entry, "user", user),
              text_of(entry, "fd", "3u"), text_of(entry, "type", "IPv4"), "", "0t0",
              text_of(entry, "node", "TCP"), text_of(entry, "name")};
  // A stable made-up kernel address: FNV-1a of what tells the rows apart.
  uint64_t hash = 14695981039346656037ull;
  for (char c : pid + row.fd + row.name) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char device[24];
  std::snprintf(device, sizeof device, "0x%016llx", static_cast<unsigned long long>(hash));
  row.device = text_of(entry, "device", device);
  return row;
}

}  // namespace

ToolOutput lsof(Call& call) {
  const auto& a = call.args;
  if (!(a.size() == 3 && a[0] == "-i" && a[1] == "-P" && a[2] == "-n")) return usage("lsof");
  Json& entries = list_of(call.state, "listening");
  size_t user_width = 4;
  for (const Json& entry : entries) {
    if (entry.is_object()) user_width = std::max(user_width, lsof_row(call.state, entry).user.size());
  }
  std::string out =
      lsof_line({"COMMAND", "PID", "USER", "FD", "TYPE", "DEVICE", "SIZE/OFF", "NODE", "NAME"},
                user_width) +
      "\n";
  for (const Json& entry : entries) {
    if (entry.is_string()) out += entry.get<std::string>() + "\n";
    if (entry.is_object()) out += lsof_line(lsof_row(call.state, entry), user_width) + "\n";
  }
  return {out};
}

// --- codesign ---------------------------------------------------------------

namespace {

bool is_unsigned(Json& state, const std::string& path) {
  std::string name = simulated_name(path);
  for (const Json& listed : list_of(state, "unsigned_programs")) {
    if (listed.is_string() && (listed == name || listed == path)) return true;
  }
  return false;
}

}  // namespace

ToolOutput codesign(Call& call) {
  const auto& a = call.args;
  if (!(a.size() == 2 && a[0] == "-dv")) return usage("codesign");
  const std::string& path = a[1];
  std::string real = on_disk(path);
  struct stat info;
  if (::stat(real.c_str(), &info) != 0) return {"", path + ": No such file or directory\n", 1};
  bool bundle = S_ISDIR(info.st_mode) && medic::ends_with(path, ".app");
  if (S_ISDIR(info.st_mode) && !bundle) {
    return {"", path + ": bundle format unrecognized, invalid, or unsuitable\n", 1};
  }
  if (is_unsigned(call.state, real)) return {"", path + ": code object is not signed at all\n", 1};
  std::string identifier(medic::last_path_piece(path));
  if (bundle) identifier = "com.example." + identifier.substr(0, identifier.size() - 4);
  // codesign -d writes what it displays to standard error.
  return {"",
          "Executable=" + path + "\nIdentifier=" + identifier +
              "\nFormat=Mach-O universal (x86_64 arm64)\n"
              "CodeDirectory v=20500 size=1786 flags=0x10000(runtime) hashes=45+7 location=embedded\n"
              "Signature size=8986\n"
              "Timestamp=3 Mar 2025 at 10:12:44\n"
              "Info.plist=not bound\n"
              "TeamIdentifier=327YA3JNGT\n"
              "Runtime Version=14.2.0\n"
              "Sealed Resources=none\n"
              "Internal requirements count=1 size=212\n",
          0};
}

// --- curl -------------------------------------------------------------------

ToolOutput curl(Call& call) {
  const auto& a = call.args;
  if (!(a.size() == 4 && a[0] == "-s" && a[1] == "--max-time")) return usage("curl");
  int max_seconds = 0;
  auto [end, error] = std::from_chars(a[2].data(), a[2].data() + a[2].size(), max_seconds);
  if (error != std::errc() || end != a[2].data() + a[2].size() || max_seconds < 1) {
    return usage("curl");
  }
  const Json& lookup = field(call.state, "curl");
  // -s keeps curl's own complaints off both streams: only the status tells.
  if (!lookup.is_object()) return {"", "", 6};  // could not resolve the host
  auto limit = std::chrono::seconds(max_seconds);
  if (flag_of(lookup, "hang")) {
    std::this_thread::sleep_for(limit);
    return {"", "", 28};  // operation timed out
  }
  auto delay = std::chrono::milliseconds(std::atol(text_of(lookup, "delay_ms", "0").c_str()));
  if (delay >= limit) {
    std::this_thread::sleep_for(limit);
    return {"", "", 28};
  }
  std::this_thread::sleep_for(delay);
  return {text_of(lookup, "stdout")};
}

// --- plutil -----------------------------------------------------------------

ToolOutput plutil(Call& call) {
  const auto& a = call.args;
  if (!(a.size() == 5 && a[0] == "-convert" && a[1] == "json" && a[2] == "-o" && a[3] == "-")) {
    return usage("plutil");
  }
  const std::string& path = a[4];
  auto text = medic::read_file(on_disk(path));
  if (!text) {
    std::string name(medic::last_path_piece(path));
    return {"",
            path + ": file does not exist or is not readable or is not a regular file (Error "
                   "Domain=NSCocoaErrorDomain Code=260 \"The file \u201c" + name +
                "\u201d couldn\u2019t be opened because there is no such file.\")\n",
            1};
  }
  PlistConversion converted = plist_to_json(*text);
  if (!converted.ok) return {"", path + ": " + converted.error + "\n", 1};
  return {converted.json};  // no final line feed, as the real tool writes it
}

// --- osascript: the System Events login-item query ---------------------------

ToolOutput osascript_login_items(Call& call) {
  const auto& a = call.args;
  if (!(a.size() == 2 && a[0] == "-e" &&
        a[1] == "tell application \"System Events\" to get the name of every login item")) {
    return usage("osascript");
  }
  std::vector<std::string> names;
  for (const Json& name : list_of(call.state, "login_items")) {
    if (name.is_string()) names.push_back(name.get<std::string>());
  }
  return {medic::join(names, ", ") + "\n"};
}

}  // namespace sim
