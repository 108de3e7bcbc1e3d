// The parsers of the VPN scan, the health check and the security audit.
#include <string>

#include "core/text.h"
#include "fuzz_check.h"
#include "health.h"
#include "security.h"
#include "vpn.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace medic;
  const std::string_view raw(reinterpret_cast<const char*>(data), size);
  const std::string text = decode_utf8(raw);
  for (const VpnTrace& t : parse_process_traces(text)) {
    FUZZ_CHECK(t.category == "process" && t.pid && !t.pid->empty());
  }
  for (const VpnTrace& t : parse_extension_traces(text)) FUZZ_CHECK(t.category == "extension");
  for (const VpnTrace& t : parse_service_traces(text)) {
    FUZZ_CHECK(t.category == "service" && (!t.path || t.path->size() == 36));
  }
  std::vector<ProcessInfo> rows = parse_ps_aux(text);
  FUZZ_CHECK(top_processes(rows, false).size() <= 10 && top_processes(rows, true).size() <= 10);
  for (const std::string& item : parse_login_items(text)) FUZZ_CHECK(!item.empty());
  for (const std::string& line : parse_listening_ports(text)) FUZZ_CHECK(line.find("LISTEN") != std::string::npos);
  (void)parse_vpn_network_services(text);
  (void)program_from_plist_json(raw);
  return 0;
}
