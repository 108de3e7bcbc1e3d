// How GoogleTest shows the program's records in a failure message.
#pragma once

#include <ostream>

#include "admin_batch.h"
#include "fixes.h"

namespace medic {

inline void PrintTo(const FixResult& r, std::ostream* os) {
  *os << "{" << r.ok << ", \"" << r.detail << "\"}";
}

inline void PrintTo(const RestoreStep& s, std::ostream* os) {
  *os << "{" << s.id << ", " << s.label << ", " << s.ok << ", \"" << s.detail << "\"}";
}

}  // namespace medic
