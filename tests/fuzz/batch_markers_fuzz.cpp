// The administrator batch's marker reader: one step per job, whatever the
// output holds, and never an empty detail.
#include <string>

#include "fuzz_check.h"
#include "restore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace medic;
  const std::string_view output(reinterpret_cast<const char*>(data), size);
  // Ids that prefix each other, and one made of the input's first bytes.
  std::vector<AdminJob> jobs = {{"utun_destroy:utun1", "a", ""},
                                {"utun_destroy:utun10", "b", ""},
                                {"pid:1", "c", ""},
                                {std::string(output.substr(0, 8)), "d", ""}};
  std::vector<RestoreStep> steps = read_batch_output(jobs, output);
  FUZZ_CHECK(steps.size() == jobs.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    FUZZ_CHECK(steps[i].id == jobs[i].id);
    FUZZ_CHECK(!steps[i].detail.empty());
  }
  return 0;
}
