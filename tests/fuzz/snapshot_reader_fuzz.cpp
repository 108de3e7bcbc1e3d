// The restore-point and undo readers: anything they accept survives a write
// and a read, and every setting they accept goes back to networksetup as
// one plain argument.
#include <string>

#include "fuzz_check.h"
#include "snapshot.h"
#include "undo.h"

namespace {

void check_values(const std::vector<medic::ServiceSettings>& settings) {
  using medic::settings_value_ok;
  for (const medic::ServiceSettings& s : settings) {
    for (const auto* list : {&s.dns_servers, &s.search_domains, &s.bypass_domains}) {
      for (const std::string& value : *list) FUZZ_CHECK(settings_value_ok(value));
    }
    for (const auto* proxy : {&s.web_proxy, &s.secure_web_proxy, &s.socks_proxy}) {
      FUZZ_CHECK(proxy->server.empty() || settings_value_ok(proxy->server));
      FUZZ_CHECK(proxy->port >= 0 && proxy->port <= 65535);
    }
    FUZZ_CHECK(s.auto_proxy_url.empty() || settings_value_ok(s.auto_proxy_url));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace medic;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto snapshot = parse_snapshot(text)) {
    auto again = parse_snapshot(to_text(snapshot->to_json(), Pretty::yes));
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->taken_at == snapshot->taken_at && again->state == snapshot->state &&
               again->settings == snapshot->settings);
    if (snapshot->settings) check_values(*snapshot->settings);
  }
  if (auto undo = parse_undo(text)) {
    auto again = parse_undo(to_text(undo->to_json()));
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(again->settings == undo->settings && again->launchd_jobs == undo->launchd_jobs);
    check_values(undo->settings);
    for (const LaunchdJob& job : undo->launchd_jobs) {
      FUZZ_CHECK(job.domain == "system" || job.domain.find_first_not_of("0123456789", 4) == std::string::npos);
    }
  }
  return 0;
}
