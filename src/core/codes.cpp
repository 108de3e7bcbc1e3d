#include "core/codes.h"

#include <array>

namespace medic {
namespace {

struct Entry {
  Code code;
  std::string_view text;
};

// The one text table; its order is the enum's, which a test holds.
constexpr std::array kTable = {
    Entry{Code::prompt_cancelled, "prompt_cancelled"},
    Entry{Code::timed_out, "timed_out"},
    Entry{Code::plan_changed, "plan_changed"},
    Entry{Code::unloaded_now, "unloaded_now"},
    Entry{Code::disabled_only, "disabled_only"},
    Entry{Code::already_on, "already_on"},
    Entry{Code::already_ended, "already_ended"},
    Entry{Code::not_signalled, "not_signalled"},
    Entry{Code::no_such_process, "no_such_process"},
    Entry{Code::already_gone, "already_gone"},
    Entry{Code::system_tunnel, "system_tunnel"},
    Entry{Code::in_restore_point, "in_restore_point"},
    Entry{Code::utun_held, "utun_held"},
    Entry{Code::refused, "refused"},
    Entry{Code::was_off_before, "was_off_before"},
    Entry{Code::not_brought_back, "not_brought_back"},
    Entry{Code::state_unknown, "state_unknown"},
    Entry{Code::record_kept, "record_kept"},
    Entry{Code::no_link, "no_link"},
    Entry{Code::not_resolved, "not_resolved"},
    Entry{Code::proxy_not_resolved, "proxy_not_resolved"},
    Entry{Code::no_connection, "no_connection"},
    Entry{Code::no_answer, "no_answer"},
    Entry{Code::closed, "closed"},
    Entry{Code::broke, "broke"},
    Entry{Code::socks_refused, "socks_refused"},
    Entry{Code::fetch_failed, "fetch_failed"},
    Entry{Code::login_page, "login_page"},
};

constexpr bool in_enum_order() {
  for (size_t i = 0; i < kTable.size(); ++i) {
    if (static_cast<size_t>(kTable[i].code) != i) return false;
  }
  return static_cast<size_t>(Code::login_page) + 1 == kTable.size();
}
static_assert(in_enum_order(), "the code table follows the enum, one entry per code");

constexpr std::array<Code, kTable.size()> codes() {
  std::array<Code, kTable.size()> out{};
  for (size_t i = 0; i < kTable.size(); ++i) out[i] = kTable[i].code;
  return out;
}
constexpr std::array kCodes = codes();

}  // namespace

std::string_view code_text(Code code) { return kTable[static_cast<size_t>(code)].text; }

std::span<const Code> all_codes() { return kCodes; }

}  // namespace medic
