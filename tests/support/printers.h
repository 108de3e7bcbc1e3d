// How GoogleTest shows the program's records in a failure message.
#pragma once

#include <ostream>

#include "admin_batch.h"
#include "fixes.h"

namespace medic {

inline void PrintTo(Code code, std::ostream* os) { *os << code_text(code); }

inline void PrintTo(const FixResult& r, std::ostream* os) {
  *os << "{" << r.ok << ", \"" << r.detail << "\"" << (r.code ? ", " + std::string(code_text(*r.code)) : "") << "}";
}

inline void PrintTo(const RestoreStep& s, std::ostream* os) {
  *os << "{" << s.id << ", " << s.label << ", " << s.ok << ", \"" << s.detail << "\""
      << (s.detail_code ? ", " + std::string(code_text(*s.detail_code)) : "") << "}";
}

}  // namespace medic
