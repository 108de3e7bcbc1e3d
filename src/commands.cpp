#include "commands.h"

#include <cstdio>
#include <exception>
#include <optional>

#include "core/codes.h"
#include "core/text.h"
#include "diagnostics.h"
#include "fix_catalogue.h"
#include "health.h"
#include "internet.h"
#include "logger.h"
#include "report.h"
#include "restore.h"
#include "security.h"
#include "settings.h"
#include "snapshot.h"
#include "stop_all.h"
#include "undo.h"
#include "vpn.h"

namespace medic {
namespace {

enum class ArgType { text, optional_text, boolean, optional_boolean, text_array, optional_text_array };

struct ArgSpec {
  std::string_view key;
  ArgType type;
};

using Body = Answer (*)(const Args& args, const Context& ctx);

struct Command {
  std::string_view name;
  std::vector<ArgSpec> args;
  Body body;
};

Answer cmd_diagnose_network(const Args&, const Context& ctx) {
  return Answer::of(diagnose_network(ctx).answer_json());
}

Answer cmd_restore_network(const Args& args, const Context& ctx) {
  return Answer::of(json_array(restore_network(ctx, args.optional_text("daemonProcessName"),
                                               args.optional_boolean("toRestorePoint").value_or(false),
                                               args.optional_text("planToken"))));
}

Answer cmd_plan_restore(const Args& args, const Context& ctx) {
  const bool to_point = args.optional_boolean("toRestorePoint").value_or(false);
  RestorePlan plan = make_restore_plan(ctx, args.optional_text("daemonProcessName"), to_point);
  Json answer = plan_answer(plan);
  append(ctx, "network", "plan_restore",
         {{"to_restore_point", to_point}, {"steps", answer["steps"].size()}, {"restore_point_vpn", plan.restore_point_vpn}});
  return Answer::of(std::move(answer));
}

Answer cmd_load_undo(const Args&, const Context& ctx) {
  Result<std::optional<UndoRecord>> record = load_undo(ctx);
  if (!record) return Answer::failed(record.error());
  return Answer::of(*record ? undo_answer(ctx, **record) : Json(nullptr));
}

Answer cmd_undo_last_repair(const Args& args, const Context& ctx) {
  Result<std::vector<RestoreStep>> steps = undo_last_repair(ctx, args.optional_text("undoToken"));
  if (!steps) {
    append(ctx, "network", "undo_last_repair", {{"error", steps.error()}});
    return Answer::failed(steps.error());
  }
  return Answer::of(json_array(*steps));
}

Answer cmd_save_snapshot(const Args&, const Context& ctx) {
  Result<NetworkSnapshot> saved = save_snapshot(ctx);
  if (!saved) return Answer::failed(saved.error());
  return Answer::of(saved->to_json());
}

Answer cmd_load_snapshot(const Args&, const Context& ctx) {
  std::optional<NetworkSnapshot> saved = load_snapshot(ctx);
  return Answer::of(saved ? saved->to_json() : Json(nullptr));
}

Answer cmd_diff_snapshot(const Args&, const Context& ctx) {
  return Answer::of(diff_snapshot(ctx));
}

StopAllRequest stop_all_request(const Args& args) {
  return {args.text_array("daemonPaths"),          args.text_array("pids"),
          args.text_array("serviceIds"),           args.optional_text("daemonProcessName"),
          args.optional_text_array("pidPrograms"), args.optional_text("planToken")};
}

Answer cmd_stop_all_vpn_and_restore(const Args& args, const Context& ctx) {
  return Answer::of(stop_all_vpn_and_restore(ctx, stop_all_request(args)));
}

Answer cmd_plan_stop_all(const Args& args, const Context& ctx) {
  const StopAllRequest request = stop_all_request(args);
  StopAllPlan plan = make_stop_all_plan(ctx, request, network_services(ctx));
  Json answer = plan_answer(plan);
  append(ctx, "fix", "plan_stop_all", {{"steps", answer["steps"].size()}});
  return Answer::of(std::move(answer));
}

Answer cmd_apply_fix(const Args& args, const Context& ctx) {
  return Answer::of(
      apply_fix(ctx, args.text("fixId"), args.optional_text("arg"), args.optional_text("program")).to_json());
}

Answer cmd_save_report(const Args& args, const Context& ctx) {
  Result<std::string> path =
      save_report(ctx, args.text("section"), args.text("content"));
  if (!path) return Answer::failed(path.error());
  return Answer::of(*path);
}

Answer cmd_reports_dir_path(const Args&, const Context& ctx) {
  auto folder = reports_dir(ctx.platform);
  return Answer::of(or_null(folder));
}

Answer cmd_app_version(const Args&, const Context&) { return Answer::of(kAppVersion); }

Answer cmd_load_settings(const Args&, const Context& ctx) {
  return Answer::of(settings_answer(ctx));
}

// null on success, or the failure message of the write.
Answer written(const Result<void>& result) {
  if (!result) return Answer::failed(result.error());
  return Answer::of(nullptr);
}

Answer cmd_set_language(const Args& args, const Context& ctx) {
  return written(set_language(ctx.platform, args.text("language")));
}

Answer cmd_set_consent(const Args& args, const Context& ctx) {
  return written(set_consent(ctx.platform, args.boolean("accepted")));
}

Answer cmd_check_mac_health(const Args&, const Context& ctx) {
  return Answer::of(check_mac_health(ctx).to_json());
}

Answer cmd_check_security(const Args&, const Context& ctx) {
  return Answer::of(check_security(ctx).to_json());
}

Answer cmd_check_internet(const Args&, const Context& ctx) {
  return Answer::of(check_internet(ctx).to_json());
}

Answer cmd_scan_vpn(const Args&, const Context& ctx) {
  return Answer::of(scan_vpn(ctx).to_json(ctx.platform));
}

const std::vector<Command>& table() {
  using T = ArgType;
  static const std::vector<Command> kCommands = {
      {"diagnose_network", {}, cmd_diagnose_network},
      {"restore_network",
       {{"daemonProcessName", T::optional_text}, {"toRestorePoint", T::optional_boolean}, {"planToken", T::optional_text}},
       cmd_restore_network},
      {"save_snapshot", {}, cmd_save_snapshot},
      {"load_snapshot", {}, cmd_load_snapshot},
      {"diff_snapshot", {}, cmd_diff_snapshot},
      {"check_mac_health", {}, cmd_check_mac_health},
      {"check_security", {}, cmd_check_security},
      {"scan_vpn", {}, cmd_scan_vpn},
      {"stop_all_vpn_and_restore",
       {{"daemonPaths", T::text_array},
        {"pids", T::text_array},
        {"serviceIds", T::text_array},
        {"daemonProcessName", T::optional_text},
        {"pidPrograms", T::optional_text_array},
        {"planToken", T::optional_text}},
       cmd_stop_all_vpn_and_restore},
      {"apply_fix", {{"fixId", T::text}, {"arg", T::optional_text}, {"program", T::optional_text}}, cmd_apply_fix},
      {"save_report", {{"section", T::text}, {"content", T::text}}, cmd_save_report},
      {"reports_dir_path", {}, cmd_reports_dir_path},
      {"app_version", {}, cmd_app_version},
      {"load_settings", {}, cmd_load_settings},
      {"set_language", {{"language", T::text}}, cmd_set_language},
      {"set_consent", {{"accepted", T::boolean}}, cmd_set_consent},
      {"check_internet", {}, cmd_check_internet},
      {"plan_restore",
       {{"daemonProcessName", T::optional_text}, {"toRestorePoint", T::optional_boolean}},
       cmd_plan_restore},
      {"plan_stop_all",
       {{"daemonPaths", T::text_array},
        {"pids", T::text_array},
        {"serviceIds", T::text_array},
        {"daemonProcessName", T::optional_text},
        {"pidPrograms", T::optional_text_array}},
       cmd_plan_stop_all},
      {"load_undo", {}, cmd_load_undo},
      {"undo_last_repair", {{"undoToken", T::optional_text}}, cmd_undo_last_repair},
  };
  return kCommands;
}

const char* expected(ArgType type) {
  switch (type) {
    case ArgType::text: return "a string";
    case ArgType::optional_text: return "a string or null";
    case ArgType::boolean: return "a boolean";
    case ArgType::optional_boolean: return "a boolean or null";
    case ArgType::text_array: return "an array of strings";
    case ArgType::optional_text_array: return "an array of strings or null";
  }
  return "";
}

bool fits(const Json* value, ArgType type) {
  switch (type) {
    case ArgType::optional_text: return !value || value->is_null() || value->is_string();
    case ArgType::text: return value && value->is_string();
    case ArgType::boolean: return value && value->is_boolean();
    case ArgType::optional_boolean: return !value || value->is_null() || value->is_boolean();
    case ArgType::optional_text_array:
      if (!value || value->is_null()) return true;
      [[fallthrough]];
    case ArgType::text_array:
      if (!value || !value->is_array()) return false;
      for (const Json& item : *value) {
        if (!item.is_string()) return false;
      }
      return true;
  }
  return false;
}

// The rejection message for the first argument that does not fit, or "".
std::string check_args(const Command& command, const Json& args) {
  std::string where = "command \"" + std::string(command.name) + "\": ";
  if (!args.is_object()) return where + "arguments must be a JSON object, not " + type_name(args);
  for (const ArgSpec& spec : command.args) {
    auto it = args.find(std::string(spec.key));
    const Json* value = it == args.end() ? nullptr : &*it;
    if (fits(value, spec.type)) continue;
    if (!value) return where + "missing argument \"" + std::string(spec.key) + "\"";
    return where + "argument \"" + std::string(spec.key) + "\" must be " + expected(spec.type) +
           ", not " + type_name(*value);
  }
  return "";
}

Json reply(const Json& id, const Answer& answer) {
  Json out = Json::object();
  out["id"] = id;
  out["ok"] = answer.kind == Answer::Kind::value;
  if (answer.kind == Answer::Kind::value) {
    out["value"] = answer.value;
  } else {
    out["error"] = answer.message;
  }
  return out;
}

}  // namespace

std::string Args::text(std::string_view key) const {
  return object_.at(std::string(key)).get<std::string>();
}

std::optional<std::string> Args::optional_text(std::string_view key) const {
  auto it = object_.find(std::string(key));
  if (it == object_.end() || it->is_null()) return std::nullopt;
  return it->get<std::string>();
}

bool Args::boolean(std::string_view key) const { return object_.at(std::string(key)).get<bool>(); }

std::optional<bool> Args::optional_boolean(std::string_view key) const {
  auto it = object_.find(std::string(key));
  if (it == object_.end() || it->is_null()) return std::nullopt;
  return it->get<bool>();
}

std::vector<std::string> Args::text_array(std::string_view key) const {
  std::vector<std::string> out;
  for (const Json& item : object_.at(std::string(key))) out.push_back(item.get<std::string>());
  return out;
}

std::vector<std::string> Args::optional_text_array(std::string_view key) const {
  auto it = object_.find(std::string(key));
  if (it == object_.end() || it->is_null()) return {};
  return text_array(key);
}

namespace {

const char* type_name(ArgType type) {
  switch (type) {
    case ArgType::text: return "text";
    case ArgType::optional_text: return "optional_text";
    case ArgType::boolean: return "boolean";
    case ArgType::optional_boolean: return "optional_boolean";
    case ArgType::text_array: return "text_array";
    case ArgType::optional_text_array: return "optional_text_array";
  }
  return "";
}

}  // namespace

Json contract() {
  Json commands = Json::object();
  for (const Command& command : table()) {
    Json args = Json::object();
    for (const ArgSpec& arg : command.args) args[std::string(arg.key)] = type_name(arg.type);
    commands[std::string(command.name)] = std::move(args);
  }
  Json codes = Json::array();
  for (Code code : all_codes()) codes.push_back(code_text(code));
  Json languages = Json::array();
  for (std::string_view language : kLanguages) languages.push_back(language);
  return {{"commands", std::move(commands)}, {"codes", std::move(codes)}, {"languages", std::move(languages)}};
}

std::vector<std::string_view> command_names() {
  std::vector<std::string_view> names;
  for (const Command& command : table()) names.push_back(command.name);
  return names;
}

Answer dispatch(std::string_view name, const Json& args, const Context& ctx) {
  for (const Command& command : table()) {
    if (command.name != name) continue;
    std::string problem = check_args(command, args);
    if (!problem.empty()) return Answer::rejected(problem);
    try {
      return command.body(Args(args), ctx);
    } catch (const std::exception& e) {
      // A bug must not take the window down: answer, and say it once.
      std::fprintf(stderr, "korvel-vpn-medic: command %s failed unexpectedly: %s\n",
                   std::string(name).c_str(), e.what());
      return Answer::rejected("internal error in command \"" + std::string(name) + "\": " + e.what());
    }
  }
  return Answer::rejected("unknown command \"" + std::string(name) + "\"");
}

Result<Request> parse_request(std::string_view request_line) {
  Result<Json> parsed = parse_json(request_line, false, kMaxRequestDepth);
  if (!parsed) return Failure{"malformed request: " + parsed.error()};
  Json& request = *parsed;
  if (!request.is_object()) return Failure{"malformed request: not a JSON object"};
  Request out;
  if (request.contains("id")) out.id = request.at("id");
  auto cmd = request.find("cmd");
  if (cmd == request.end() || !cmd->is_string()) {
    // handle_request reads the id from the line again to answer it.
    return Failure{"malformed request: \"cmd\" must be a string"};
  }
  out.cmd = cmd->get<std::string>();
  auto args = request.find("args");
  out.args = (args == request.end() || args->is_null()) ? Json::object() : *args;
  return out;
}

namespace {

// Four hex digits at `at`, or none.
std::optional<unsigned> hex4(std::string_view text, size_t at) {
  if (at + 4 > text.size()) return std::nullopt;
  unsigned value = 0;
  for (size_t i = at; i < at + 4; ++i) {
    const char c = text[i];
    const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return value;
}

// The line with what the JSON reader refuses in a string made readable: a
// byte that is not UTF-8 becomes U+FFFD, and so does an escaped surrogate
// without its partner. Only for finding the id to answer.
std::string readable(std::string_view line) {
  const std::string text = decode_utf8(line);
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const std::optional<unsigned> unit = text[i + 1] == 'u' ? hex4(text, i + 2) : std::nullopt;
    if (!unit) {
      out.append(text, i, 2);
      ++i;
      continue;
    }
    const bool high = *unit >= 0xD800 && *unit <= 0xDBFF, low = *unit >= 0xDC00 && *unit <= 0xDFFF;
    std::optional<unsigned> next;
    if (high && i + 7 < text.size() && text[i + 6] == '\\' && text[i + 7] == 'u') next = hex4(text, i + 8);
    if (high && next && *next >= 0xDC00 && *next <= 0xDFFF) {
      out.append(text, i, 12);
      i += 11;
    } else if (high || low) {
      out += "\\ufffd";
      i += 5;
    } else {
      out.append(text, i, 6);
      i += 5;
    }
  }
  return out;
}

}  // namespace

std::string handle_request(std::string_view request_line, const Context& ctx, std::string* command) {
  Result<Request> request = parse_request(request_line);
  if (!request) {
    // A line that is an object may still carry an id worth echoing, even
    // when a string in it is what made it unreadable: the window waits for
    // the answer to its id.
    Json id = nullptr;
    if (Result<Json> raw = parse_json(readable(request_line)); raw && raw->is_object() && raw->contains("id")) {
      id = raw->at("id");
    }
    return to_text(reply(id, Answer::rejected(request.error())));
  }
  if (command) *command = request->cmd;
  return to_text(reply(request->id, dispatch(request->cmd, request->args, ctx)));
}

}  // namespace medic
