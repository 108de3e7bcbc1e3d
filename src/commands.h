// The command surface: the table of the commands the web document
// may send, their argument reading, and the one dispatch that the window
// bridge and the command-line front end share.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/context.h"
#include "core/json.h"

namespace medic {

// What a command answers: a JSON value, a failure message (the command ran
// and failed), or a rejection (unknown name or bad arguments; nothing ran).
struct Answer {
  enum class Kind { value, failure, rejected };
  Kind kind = Kind::value;
  Json value;           // for Kind::value
  std::string message;  // for failure and rejected

  static Answer of(Json value) { return {Kind::value, std::move(value), {}}; }
  static Answer failed(std::string message) { return {Kind::failure, nullptr, std::move(message)}; }
  static Answer rejected(std::string message) {
    return {Kind::rejected, nullptr, std::move(message)};
  }
};

// Arguments already checked against the command's table row: every
// accessor is safe for the keys and types the row lists.
class Args {
 public:
  explicit Args(const Json& object) : object_(object) {}
  std::string text(std::string_view key) const;
  std::optional<std::string> optional_text(std::string_view key) const;  // absent or null: none
  bool boolean(std::string_view key) const;
  std::optional<bool> optional_boolean(std::string_view key) const;  // absent or null: none
  std::vector<std::string> text_array(std::string_view key) const;
  std::vector<std::string> optional_text_array(std::string_view key) const;  // absent or null: empty

 private:
  const Json& object_;
};

// Matches the name exactly, reads the arguments in table order (the first
// missing or ill-typed one rejects the request, naming the key and the
// command, before any body runs), then runs the body. Called on the one
// thread that serves commands; commands never overlap.
Answer dispatch(std::string_view name, const Json& args, const Context& ctx);

// A request line read: its id (null when absent), the command name and the
// argument object ({} when absent or null).
struct Request {
  Json id;
  std::string cmd;
  Json args;
};

// How deep a request may nest, the request object itself being level 1.
inline constexpr size_t kMaxRequestDepth = 64;

// Reads one request line; a malformed line (nested deeper than
// kMaxRequestDepth among them) gives the rejection message.
Result<Request> parse_request(std::string_view request_line);

// One request line {"id","cmd","args"} in, exactly one reply line out:
// {"id","ok":true,"value"} or {"id","ok":false,"error"}. A malformed line
// gets an error reply with id null. `command`, when given, receives the name
// of the command the line asked for ("" when it was malformed).
std::string handle_request(std::string_view request_line, const Context& ctx, std::string* command = nullptr);

// What the window and the back end share, as the window's checked copy
// (ui/src/bridge/contract.json) holds it: "commands" (each name's argument
// keys and their types), "codes" (every outcome code) and "languages".
Json contract();

// The command names, in table order.
std::vector<std::string_view> command_names();

}  // namespace medic
