#include "logger.h"

#include "core/clock.h"
#include "core/paths.h"

namespace medic {

std::optional<std::string> action_log_path(const Platform& platform) {
  if (!platform.home) return std::nullopt;
  return join_path(*platform.home, "Library/Logs/NetworkMedic/log.jsonl");
}

void append(const Context& ctx, std::string_view tab, std::string_view action,
            const Json& detail) {
  auto path = action_log_path(ctx.platform);
  if (!path) return;
  if (!make_dirs(path->substr(0, path->rfind('/')))) return;
  Json record = Json::object();
  record["ts"] = rfc3339_utc(ctx.clock.now());
  record["tab"] = tab;
  record["action"] = action;
  record["detail"] = sorted_keys(detail);
  (void)append_line(*path, to_text(record));
}

}  // namespace medic
