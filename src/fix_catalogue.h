// The fix catalogue behind apply_fix: single repairs offered next to what
// the report screens found.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/context.h"
#include "fixes.h"

namespace medic {

// The fix catalogue: one targeted repair chosen by its id (compared byte for
// byte), with the argument checked where the fix needs one. Never fails as
// a command: a failed check, a failed tool, a refused password prompt and an
// unknown id all come back with ok false. Every call appends one
// "fix"/"apply" record to the action log. `program`, for kill_pid, is the
// program the window showed under the pid: only that program is signalled.
FixResult apply_fix(const Context& ctx, std::string_view fix_id,
                    const std::optional<std::string>& arg,
                    const std::optional<std::string>& program = std::nullopt);

// True for the site's base URL itself or followed by "/", "?" or "#": a
// plain prefix test would let "https://<host>.evil.example/" through.
bool is_site_url(std::string_view url, std::string_view base_url);

}  // namespace medic
