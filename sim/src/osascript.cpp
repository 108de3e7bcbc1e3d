// osascript -e 'do shell script "…" [with prompt "…"] with administrator
// privileges': the administrator prompt ("prompt": "cancel" cancels it) and a
// root shell. Any other script (the login-item query) answers from
// recordings only.
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "core/process.h"
#include "core/text.h"
#include "sim.h"

extern char** environ;

namespace sim {
namespace {

const std::string kPrefix = "do shell script \"";
const std::string kSuffix = " with administrator privileges";

// Where the string literal that starts at `from` (after its quote) ends: at
// its closing quote, or npos.
size_t literal_end(std::string_view source, size_t from) {
  for (size_t i = from; i < source.size(); ++i) {
    if (source[i] == '\\') ++i;
    else if (source[i] == '"') return i;
  }
  return std::string_view::npos;
}

// The shell text's literal, when the script is the administrator form.
std::optional<std::string_view> shell_literal(std::string_view source) {
  if (!medic::starts_with(source, kPrefix) || !medic::ends_with(source, kSuffix)) return std::nullopt;
  const size_t end = literal_end(source, kPrefix.size());
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view rest = source.substr(end + 1, source.size() - kSuffix.size() - end - 1);
  const std::string_view prompt = " with prompt \"";
  if (medic::starts_with(rest, prompt)) {
    const size_t prompt_end = literal_end(rest, prompt.size());
    if (prompt_end + 1 != rest.size()) return std::nullopt;
  } else if (!rest.empty()) {
    return std::nullopt;
  }
  return source.substr(kPrefix.size(), end - kPrefix.size());
}

std::string unescape_applescript(std::string_view body) {
  std::string text;
  for (size_t i = 0; i < body.size(); ++i) {
    if (body[i] == '\\' && i + 1 < body.size()) {
      char next = body[++i];
      text += next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
    } else {
      text += body[i];
    }
  }
  return text;
}

// osascript's error line: "0:LENGTH: execution error: MESSAGE (NUMBER)".
ToolOutput execution_error(const std::string& source, const std::string& message, int number) {
  return {"", "0:" + std::to_string(source.size()) + ": execution error: " + message + " (" +
                  std::to_string(number) + ")\n", 1};
}

}  // namespace

bool is_admin_script(const std::vector<std::string>& args) {
  return args.size() == 2 && args[0] == "-e" && shell_literal(args[1]).has_value();
}

ToolOutput osascript_admin_shell(const std::string& source, const Json& state) {
  if (text_of(state, "prompt") == "cancel") return execution_error(source, "User canceled.", -128);
  std::string text = unescape_applescript(shell_literal(source).value_or(""));
  // The root shell gets osascript's whole environment, as nothing says a
  // Mac would not pass it on, and runs as root. The simulated Mac's own sh
  // maps `kill` to the fake tool, never to the real processes.
  medic::Environment env;
  for (char** entry = environ; *entry; ++entry) {
    if (!medic::starts_with(*entry, "MEDIC_SIM_AS_ROOT=")) env.push_back(*entry);
  }
  env.push_back("MEDIC_SIM_AS_ROOT=1");
  medic::RunResult r = medic::run({"sh", {"-c", text}, std::nullopt}, env);
  if (!r.succeeded()) {
    std::string message = medic::decode_utf8(r.err);
    while (!message.empty() && message.back() == '\n') message.pop_back();
    return execution_error(source, message, r.exit_status);
  }
  // do shell script drops one final line feed and ends lines with carriage returns.
  std::string out = r.out;
  if (!out.empty() && out.back() == '\n') out.pop_back();
  for (char& c : out) {
    if (c == '\n') c = '\r';
  }
  return {out + "\n"};
}

}  // namespace sim
