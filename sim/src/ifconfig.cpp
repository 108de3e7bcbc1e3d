// ifconfig -l lists the interfaces; ifconfig utunN destroy, as root,
// removes one.
#include "core/text.h"
#include "sim.h"

namespace sim {

ToolOutput ifconfig(Call& call) {
  const auto& a = call.args;
  Json& interfaces = list_of(call.state, "interfaces");
  if (a.size() == 1 && a[0] == "-l") {
    std::vector<std::string> names;
    for (const Json& name : interfaces) names.push_back(name.get<std::string>());
    return {medic::join(names, " ") + "\n"};
  }
  if (!(a.size() == 2 && a[1] == "destroy")) return usage("ifconfig");
  if (!call.as_root) return {"", "ifconfig: SIOCIFDESTROY: Operation not permitted\n", 1};
  for (size_t i = 0; i < interfaces.size(); ++i) {
    if (interfaces[i] != a[0]) continue;
    // The kernel lets only the owner destroy a utun a running VPN holds.
    for (const Json& process : list_of(call.state, "processes")) {
      for (const Json& held : field(process, "holds")) {
        if (held == a[0]) return {"", "ifconfig: SIOCIFDESTROY: Invalid argument\n", 1};
      }
    }
    interfaces.erase(i);
    call.changed = true;
    return {};
  }
  return {"", "ifconfig: interface " + a[0] + " does not exist\n", 1};
}

}  // namespace sim
