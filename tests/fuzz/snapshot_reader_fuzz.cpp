// The restore-point reader: anything it accepts survives a write and a read.
#include <string>

#include "fuzz_check.h"
#include "snapshot.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace medic;
  auto snapshot = parse_snapshot(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!snapshot) return 0;
  auto again = parse_snapshot(to_text(snapshot->to_json(), Pretty::yes));
  FUZZ_CHECK(again.has_value());
  FUZZ_CHECK(again->taken_at == snapshot->taken_at && again->state == snapshot->state);
  return 0;
}
