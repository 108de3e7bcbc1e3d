// pfctl, as root only: -s Anchors lists the anchors; -F all flushes them;
// -f /etc/pf.conf loads Apple's own again.
#include "sim.h"

namespace sim {

ToolOutput pfctl(Call& call) {
  const auto& a = call.args;
  if (!call.as_root) return {"", "pfctl: /dev/pf: Permission denied\n", 1};
  Json& pf = call.state["pf"];
  if (!pf.is_object()) pf = Json::object();
  if (a.size() == 2 && a[0] == "-s" && a[1] == "Anchors") {
    std::string out;
    for (const Json& anchor : list_of(pf, "anchors")) out += "  " + anchor.get<std::string>() + "\n";
    return {out};
  }
  if (a.size() == 2 && a[0] == "-F" && a[1] == "all") {
    pf["anchors"] = Json::array();
    call.changed = true;
    return {"",
            "rules cleared\nnat cleared\n0 tables deleted.\n0 states cleared\nsource tracking entries "
            "cleared\npf: statistics cleared\npf: interface flags reset\n"};
  }
  if (a.size() == 2 && a[0] == "-f" && a[1] == "/etc/pf.conf") {
    pf["anchors"] = Json::array({"com.apple"});
    call.changed = true;
    return {"", "No ALTQ support in kernel\nALTQ related functions disabled\n"};
  }
  return usage("pfctl");
}

}  // namespace sim
