// The persistent action log: one compact JSON line per check, repair, fix,
// restore point and saved report, under the home's Library/Logs folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/context.h"
#include "core/json.h"
#include "core/platform.h"

namespace medic {

// ~/Library/Logs/NetworkMedic/log.jsonl, or none without a home folder.
std::optional<std::string> action_log_path(const Platform& platform);

// Appends {"ts","tab","action","detail"} with the detail's keys sorted at
// every depth. Never fails and never reports: a record that cannot be
// written is dropped, and the caller answers as it would have otherwise.
void append(const Context& ctx, std::string_view tab, std::string_view action,
            const Json& detail);

}  // namespace medic
