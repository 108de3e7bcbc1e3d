// Outcome codes: why a step, a fix or the internet check went as it did.
// Each is set where its outcome happens (an exit status, a tool's own error
// text read by that tool's reader, the program's own decision); the window
// words it in the user's language. Nothing works a code out from a message.
#pragma once

#include <span>
#include <string_view>

namespace medic {

enum class Code : unsigned char {
  // Repairs, fixes and undos.
  prompt_cancelled,  // the password prompt was cancelled: nothing ran as root
  timed_out,         // the tool ran past its time limit
  plan_changed,      // the Mac changed since the plan the user confirmed: nothing ran
  unloaded_now,      // a launchd job was unloaded at once
  disabled_only,     // a launchd job only disabled for future loads
  already_on,        // a job an undo turns back on was loaded already
  already_ended,     // the process had ended before it was signalled, as wanted
  not_signalled,     // the pid runs another program now: left alone
  no_such_process,   // no process runs under that pid (or name)
  already_gone,      // what was to be removed was not there any more
  system_tunnel,     // a tunnel of macOS's own: left alone
  in_restore_point,  // a setting the restore point holds: left alone
  utun_held,         // a tunnel its program still holds open
  refused,           // the program's own check refused the target
  was_off_before,    // an undo leaves off what was off before the repair
  not_brought_back,  // what an undo cannot return
  state_unknown,     // how it was before could not be read: undo leaves it off
  record_kept,       // an earlier step failed: what undo needs is kept for another try
  // The internet check.
  no_link,
  not_resolved,
  proxy_not_resolved,
  no_connection,
  no_answer,
  closed,
  broke,
  socks_refused,
  fetch_failed,
  login_page,
};

// The code as the records carry it: its name ("prompt_cancelled").
std::string_view code_text(Code code);

// Every code, in declaration order.
std::span<const Code> all_codes();

}  // namespace medic
