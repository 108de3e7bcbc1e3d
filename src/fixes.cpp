#include "fixes.h"

#include "core/process.h"
#include "core/text.h"

namespace medic {

Json FixResult::to_json() const {
  Json out = Json::object();
  out["ok"] = ok;
  out["detail"] = detail;
  return out;
}

FixResult run_capture(std::string_view program, const std::vector<std::string>& args) {
  RunResult r = run({std::string(program), args, std::nullopt});
  if (!r.started) return {false, r.start_error};
  if (r.succeeded()) return {true, std::string(trim(decode_utf8(r.out)))};
  return {false, std::string(trim(decode_utf8(r.err)))};
}

std::optional<std::string> sanitize_pid(std::string_view text) {
  std::string_view digits = trim(text);
  if (digits.empty()) return std::nullopt;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return std::string(digits);
}

std::string shell_single_quote(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

std::string admin_applescript(std::string_view shell_text) {
  std::string escaped;
  for (char c : shell_text) {
    if (c == '\\') escaped += "\\\\";
    else if (c == '"') escaped += "\\\"";
    else escaped += c;
  }
  return "do shell script \"" + escaped + "\" with administrator privileges";
}

FixResult osascript_admin(std::string_view shell_text) {
  return run_capture("osascript", {"-e", admin_applescript(shell_text)});
}

namespace {

// The job's "Label" from plutil's JSON form of the property list, if any.
std::optional<std::string> plist_label(std::string_view plist_path) {
  RunResult r = run({"plutil", {"-convert", "json", "-o", "-", std::string(plist_path)}, std::nullopt});
  if (!r.succeeded()) return std::nullopt;
  Result<Json> parsed = parse_json(r.out);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  auto label = parsed->find("Label");
  if (label == parsed->end() || !label->is_string()) return std::nullopt;
  return label->get<std::string>();
}

}  // namespace

std::string bootout_or_disable_shell(std::string_view domain, std::string_view plist_path) {
  std::string path = shell_single_quote(plist_path);
  std::string bootout = "launchctl bootout " + std::string(domain) + " " + path;
  std::optional<std::string> label = plist_label(plist_path);
  if (!label) return bootout + " && echo BOOTOUT_OK";
  // The domain stays outside the quotes so that "$(id -u)" still expands.
  return "(" + bootout + " && echo BOOTOUT_OK) || (launchctl disable " + std::string(domain) +
         "/" + shell_single_quote(*label) + " && echo DISABLE_ONLY_OK)";
}

FixResult bootout_or_disable(std::string_view domain, std::string_view plist_path, bool as_admin) {
  std::string text = bootout_or_disable_shell(domain, plist_path);
  FixResult r = as_admin ? osascript_admin(text) : run_capture("sh", {"-c", text});
  if (!r.ok) return r;
  if (contains(cr_to_lf(r.detail), "DISABLE_ONLY_OK")) return {true, std::string(kDisabledOnly)};
  return {true, std::string(kUnloadedNow)};
}

}  // namespace medic
