#include "tools/curl.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include "core/text.h"

namespace medic {

std::optional<std::string> public_ip_from(std::string_view lookup_output) {
  std::string text = trim(decode_utf8(lookup_output));
  // An error page or a captive portal's HTML is not an address.
  unsigned char address[sizeof(in6_addr)];
  if (text.find('\0') != std::string::npos) return std::nullopt;
  if (inet_pton(AF_INET, text.c_str(), address) == 1 || inet_pton(AF_INET6, text.c_str(), address) == 1) {
    return text;
  }
  return std::nullopt;
}

}  // namespace medic
