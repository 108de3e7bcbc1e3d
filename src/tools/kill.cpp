#include "tools/kill.h"

#include "core/text.h"

namespace medic {

KillError read_kill_error(std::string_view err) {
  if (contains(err, "No such process")) return KillError::no_such_process;
  if (contains(err, "Operation not permitted")) return KillError::not_permitted;
  return KillError::other;
}

}  // namespace medic
