// korvel-vpn-medic-cli: the command surface without a window, for support,
// scripts and tests. Same dispatch as the window's bridge.
#include <cstdio>
#include <iostream>
#include <string>

#include "commands.h"
#include "core/json.h"
#include "core/context.h"

namespace {

constexpr const char* kUsage =
    "usage: korvel-vpn-medic-cli invoke NAME [JSON-ARGS]\n"
    "       korvel-vpn-medic-cli serve --stdio\n"
    "       korvel-vpn-medic-cli contract\n"
    "       korvel-vpn-medic-cli --help\n"
    "\n"
    "invoke   runs one command; JSON-ARGS defaults to {}. The answer is printed as\n"
    "         one line of JSON (exit 0); a failed command prints its message on\n"
    "         standard error (exit 1); a rejected request prints why (exit 2).\n"
    "serve    reads one request per line, {\"id\":…,\"cmd\":…,\"args\":{…}}, and answers\n"
    "         each with one line, {\"id\":…,\"ok\":true,\"value\":…} or\n"
    "         {\"id\":…,\"ok\":false,\"error\":\"…\"}, strictly in order.\n"
    "contract prints the commands, their arguments, the outcome codes and the\n"
    "         languages the window relies on, as ui/src/bridge/contract.json keeps them.\n";

int invoke(const medic::Context& ctx, const std::string& name, const std::string& args_text) {
  // The arguments sit one level inside a request: the same bound as serve.
  medic::Result<medic::Json> args = medic::parse_json(args_text, false, medic::kMaxRequestDepth - 1);
  if (!args) {
    std::fprintf(stderr, "invalid JSON arguments: %s\n", args.error().c_str());
    return 2;
  }
  medic::Answer answer = medic::dispatch(name, *args, ctx);
  switch (answer.kind) {
    case medic::Answer::Kind::value:
      std::printf("%s\n", medic::to_text(answer.value).c_str());
      return 0;
    case medic::Answer::Kind::failure:
      std::fprintf(stderr, "%s\n", answer.message.c_str());
      return 1;
    case medic::Answer::Kind::rejected:
      std::fprintf(stderr, "%s\n", answer.message.c_str());
      return 2;
  }
  return 2;
}

int serve(const medic::Context& ctx) {
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string reply = medic::handle_request(line, ctx);
    std::fwrite(reply.data(), 1, reply.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const medic::Platform platform = medic::Platform::from_environment();
  medic::ProcessRunner runner(platform.child_environment());
  const medic::SystemClock clock;
  const medic::Context ctx{platform, runner, clock};
  std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--help" || mode == "-h" || mode == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (mode == "invoke" && (argc == 3 || argc == 4)) {
    return invoke(ctx, argv[2], argc == 4 ? argv[3] : "{}");
  }
  if (mode == "contract" && argc == 2) {
    std::printf("%s\n", medic::to_text(medic::contract(), medic::Pretty::yes).c_str());
    return 0;
  }
  if (mode == "serve" && argc == 3 && std::string(argv[2]) == "--stdio") return serve(ctx);
  std::fputs(kUsage, stderr);
  return 2;
}
