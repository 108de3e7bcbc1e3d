#include "shell/bridge.h"

namespace medic {

bool is_own_address(std::string_view address, std::string_view root) {
  return !root.empty() && address.substr(0, root.size()) == root;
}

std::string reply_script(std::string_view reply_line) {
  return "window.__medic&&window.__medic._reply(" + to_text(Json(std::string(reply_line))) + ")";
}

Result<ShellRequest> parse_shell_request(std::string_view text, Json& id_out) {
  id_out = nullptr;
  Result<Json> parsed = parse_json(text);
  if (!parsed) return Failure{"malformed shell request: " + parsed.error()};
  const Json& message = *parsed;
  if (!message.is_object()) return Failure{"malformed shell request: not a JSON object"};
  if (message.contains("id")) id_out = message.at("id");

  auto text_field = [&](const char* key) -> std::string {
    auto it = message.find(key);
    return it != message.end() && it->is_string() ? it->get<std::string>() : std::string();
  };
  ShellRequest request;
  request.id = id_out;
  std::string op = text_field("op");
  if (op == "dialog") {
    request.op = ShellRequest::Op::dialog;
    request.message = text_field("message");
    request.title = text_field("title");
    request.kind = text_field("kind");
    request.yes = text_field("yes");
    request.no = text_field("no");
  } else if (op == "clipboard") {
    request.op = ShellRequest::Op::clipboard;
    request.text = text_field("text");
  } else {
    return Failure{"unknown shell request \"" + op + "\""};
  }
  return request;
}

std::string value_reply(const Json& id, const Json& value) {
  Json out = Json::object();
  out["id"] = id;
  out["ok"] = true;
  out["value"] = value;
  return to_text(out);
}

std::string error_reply(const Json& id, std::string_view message) {
  Json out = Json::object();
  out["id"] = id;
  out["ok"] = false;
  out["error"] = std::string(message);
  return to_text(out);
}

}  // namespace medic
