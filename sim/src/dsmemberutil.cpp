// dsmemberutil checkmembership -U NAME -G admin: whether the account is an
// administrator's ("account": "standard" makes it a standard one; any
// other value, or none, an administrator's).
#include "sim.h"

namespace sim {

ToolOutput dsmemberutil(Call& call) {
  const auto& a = call.args;
  if (!(a.size() == 5 && a[0] == "checkmembership" && a[1] == "-U" && a[3] == "-G")) return usage("dsmemberutil");
  const bool member = a[4] == "admin" && text_of(call.state, "account") != "standard";
  return {member ? "user is a member of the group\n" : "user is not a member of the group\n"};
}

}  // namespace sim
