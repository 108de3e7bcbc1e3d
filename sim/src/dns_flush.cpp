// The two tools of a DNS flush: dscacheutil -flushcache (counted in
// "dns_cache_flushes") and, as root, killall -HUP mDNSResponder, which
// reloads the resolver configuration ("dns_stale" becomes false).
#include "sim.h"

namespace sim {

ToolOutput dscacheutil(Call& call) {
  if (!(call.args.size() == 1 && call.args[0] == "-flushcache")) return usage("dscacheutil");
  call.state["dns_cache_flushes"] = call.state.value("dns_cache_flushes", 0) + 1;
  call.changed = true;
  return {};
}

ToolOutput killall(Call& call) {
  const auto& a = call.args;
  if (!(a.size() == 2 && a[0] == "-HUP" && a[1] == "mDNSResponder")) return usage("killall");
  if (!call.as_root) return {"", "No matching processes belonging to you were found\n", 1};
  call.state["dns_stale"] = false;
  call.changed = true;
  return {};
}

}  // namespace sim
