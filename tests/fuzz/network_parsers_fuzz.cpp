// Every parser of the network probe's and the settings' tools, on any bytes.
#include <algorithm>
#include <string>

#include "core/text.h"
#include "diagnostics.h"
#include "fuzz_check.h"
#include "network_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace medic;
  const std::string text = decode_utf8(std::string_view(reinterpret_cast<const char*>(data), size));
  FUZZ_CHECK(is_valid_utf8(text));

  std::vector<std::string> dns = parse_dns_servers(text);
  FUZZ_CHECK(std::is_sorted(dns.begin(), dns.end()));
  FUZZ_CHECK(std::adjacent_find(dns.begin(), dns.end()) == dns.end());

  for (const std::string& route : parse_suspicious_routes(text)) {
    FUZZ_CHECK(!words(route).empty() && is_half_default_route(words(route).front()));
  }
  for (const std::string& name : parse_utun_interfaces(text)) FUZZ_CHECK(name.starts_with("utun"));
  for (const std::string& line : lines_nonempty(text)) FUZZ_CHECK(!line.empty() && trim(line) == line);
  for (const std::string& name : parse_network_services(text)) {
    FUZZ_CHECK(!name.empty() && trim(name) == name);
  }
  (void)parse_vpn_processes(text);
  (void)proxy_block_enabled(text);
  (void)proxy_hostport(text);
  (void)service_proxies("Wi-Fi", {text, text, text, text, text});
  for (const std::string& item : parse_setting_list(text)) FUZZ_CHECK(!item.empty() && trim(item) == item);
  const ProxySetting proxy = parse_proxy_setting(text);
  FUZZ_CHECK(proxy.port >= 0 && proxy.port <= 65535);
  (void)parse_auto_proxy_url(text);
  (void)parse_auto_discovery(text);
  return 0;
}
