// The JSON-lines request reader of serve --stdio and the window bridge.
#include <string>

#include "commands.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace medic;
  auto request = parse_request(std::string_view(reinterpret_cast<const char*>(data), size));
  if (request) {
    FUZZ_CHECK(request->args.is_object() || !request->args.is_null());
  } else {
    FUZZ_CHECK(request.error().starts_with("malformed request: "));
  }
  return 0;
}
