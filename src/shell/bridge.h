// The native side of the page bridge that does not depend on the platform:
// the document's own address, the reply script, and the reading of the
// shell's own requests (dialog and clipboard), which never reach commands.
#pragma once

#include <string>
#include <string_view>

#include "core/json.h"
#include "core/result.h"

namespace medic {

// The document lives under its own scheme and nowhere else.
inline constexpr std::string_view kScheme = "medic";
inline constexpr std::string_view kDocumentRoot = "medic://app/";
inline constexpr std::string_view kStartAddress = "medic://app/index.html";

// Script-message handler names the page posts to (see bridge.js).
inline constexpr std::string_view kCommandChannel = "medic";
inline constexpr std::string_view kShellChannel = "medicShell";
#ifdef MEDIC_TEST_HOOKS
inline constexpr std::string_view kTestChannel = "medicTest";  // test builds only
#endif

// True for addresses of the document under `root` (the embedded one's
// "medic://app/…" unless a development server is named); every other
// navigation is refused.
bool is_own_address(std::string_view address, std::string_view root = kDocumentRoot);

// The JavaScript that hands one reply line to the page: the reply travels
// as a JSON string literal that bridge.js parses.
std::string reply_script(std::string_view reply_line);

// A request on the shell channel.
struct ShellRequest {
  enum class Op { dialog, clipboard };
  Json id;
  Op op = Op::dialog;
  std::string message;  // dialog
  std::string title;    // dialog
  std::string kind;     // dialog: "info", "warning" or "error"
  std::string yes, no;  // dialog: the buttons' words; "" for kDialogYes, kDialogNo
  std::string text;     // clipboard
};

// Reads one shell-channel message. A malformed one fails with the reason;
// its id (when it has one) is still in `id_out` so it can be answered.
Result<ShellRequest> parse_shell_request(std::string_view text, Json& id_out);

// Reply lines in the format of handle_request.
std::string value_reply(const Json& id, const Json& value);
std::string error_reply(const Json& id, std::string_view message);

}  // namespace medic
