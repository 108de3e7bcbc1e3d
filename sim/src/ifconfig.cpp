// ifconfig -l lists the interfaces; ifconfig alone prints each one's block;
// ifconfig utunN destroy, as root, removes one.
#include "core/text.h"
#include "sim.h"

namespace sim {
namespace {

// The flags and MTU a Mac shows for each kind of interface; the last is
// every Ethernet-like one (en, bridge, awdl, ap, llw, anpi).
const std::pair<const char*, const char*> kKinds[] = {
    {"lo", "8049<UP,LOOPBACK,RUNNING,MULTICAST> mtu 16384"}, {"gif", "8010<POINTOPOINT,MULTICAST> mtu 1280"},
    {"stf", "0<> mtu 1280"}, {"utun", "8051<UP,POINTOPOINT,RUNNING,MULTICAST> mtu 1380"},
    {"", "8863<UP,BROADCAST,SMART,RUNNING,SIMPLEX,MULTICAST> mtu 1500"}};

// One interface's block. Every Mac's lo0 has the same addresses; any other
// interface has those its object names.
std::string block(const Json& item) {
  const std::string name = interface_name(item);
  auto kind = kKinds;
  while (!medic::starts_with(name, kind->first)) ++kind;
  std::string out = name + ": flags=" + kind->second + "\n";
  Json inet = field(item, "inet"), inet6 = field(item, "inet6");
  if (item.is_string() && name == "lo0") {
    inet = Json::array({"127.0.0.1 netmask 0xff000000"});
    inet6 = Json::array({"::1 prefixlen 128", "fe80::1%lo0 prefixlen 64 scopeid 0x1"});
  }
  if (field(item, "ether").is_string()) out += "\tether " + text_of(item, "ether") + "\n";
  for (const Json& a : inet.is_array() ? inet : Json::array()) out += "\tinet " + a.get<std::string>() + "\n";
  for (const Json& a : inet6.is_array() ? inet6 : Json::array()) out += "\tinet6 " + a.get<std::string>() + "\n";
  if (inet6.is_array() && !inet6.empty()) out += "\tnd6 options=201<PERFORMNUD,DAD>\n";
  if (!*kind->first) out += std::string("\tmedia: autoselect\n\tstatus: ") + (inet.is_null() ? "inactive\n" : "active\n");
  return out;
}

}  // namespace

std::string interface_name(const Json& item) {
  return item.is_string() ? item.get<std::string>() : text_of(item, "name");
}

ToolOutput ifconfig(Call& call) {
  const auto& a = call.args;
  Json& interfaces = list_of(call.state, "interfaces");
  if (a.empty() || (a.size() == 1 && a[0] == "-l")) {
    std::vector<std::string> names;
    std::string blocks;
    for (const Json& item : interfaces) {
      names.push_back(interface_name(item));
      blocks += block(item);
    }
    return {a.empty() ? blocks : medic::join(names, " ") + "\n"};
  }
  if (!(a.size() == 2 && a[1] == "destroy")) return usage("ifconfig");
  if (!call.as_root) return {"", "ifconfig: SIOCIFDESTROY: Operation not permitted\n", 1};
  for (size_t i = 0; i < interfaces.size(); ++i) {
    if (interface_name(interfaces[i]) != a[0]) continue;
    // The kernel lets only the owner destroy a utun: a running VPN, or
    // macOS itself for its own (iCloud, Continuity).
    if (held(call.state, a[0]) || flag_of(interfaces[i], "system")) {
      return {"", "ifconfig: SIOCIFDESTROY: Invalid argument\n", 1};
    }
    interfaces.erase(i);
    call.changed = true;
    return {};
  }
  return {"", "ifconfig: interface " + a[0] + " does not exist\n", 1};
}

}  // namespace sim
