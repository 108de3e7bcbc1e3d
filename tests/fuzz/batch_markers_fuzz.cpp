// The administrator batch's marker reader: one step per job, whatever the
// output holds, never an empty detail, and no job judged without its own
// token-bearing markers.
#include <string>

#include "fuzz_check.h"
#include "admin_batch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace medic;
  const std::string_view output(reinterpret_cast<const char*>(data), size);
  // Ids that prefix each other, and one made of the input's first bytes.
  std::vector<AdminJob> jobs = {{"utun_destroy:utun1", "a", ""},
                                {"utun_destroy:utun10", "b", ""},
                                {"pid:1", "c", ""},
                                {std::string(output.substr(0, 8)), "d", ""}};
  const std::string token = "0123abcd";
  std::vector<RestoreStep> steps = read_batch_output(jobs, output, token);
  FUZZ_CHECK(steps.size() == jobs.size());
  const bool has_token = output.find(token) != std::string_view::npos;
  for (size_t i = 0; i < steps.size(); ++i) {
    FUZZ_CHECK(steps[i].id == jobs[i].id);
    FUZZ_CHECK(!steps[i].detail.empty());
    FUZZ_CHECK(has_token || (!steps[i].ok && steps[i].detail == kMarkerNotFound));
  }
  return 0;
}
