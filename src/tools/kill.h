// kill's printed answers.
#pragma once

#include <string_view>

namespace medic {

// Why `kill -9 PID` failed, from its standard error:
// "kill: 42: No such process", "kill: 42: Operation not permitted".
enum class KillError { no_such_process, not_permitted, other };
KillError read_kill_error(std::string_view err);

}  // namespace medic
