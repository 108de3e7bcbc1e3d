// korvel-vpn-medic: the window application. Opens the one window with the
// embedded document and answers the page's command requests through the
// same dispatch as the command-line front end.
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "commands.h"
#include "core/json.h"
#include "core/paths.h"
#include "core/context.h"
#include "shell/assets.h"
#include "settings.h"
#include "shell/shell.h"

namespace medic {
namespace {

using SteadyClock = std::chrono::steady_clock;

WindowConfig main_window_config() {
  WindowConfig config;
  config.label = "main";
  config.title = "Korvel VPN Medic";
  config.width = 860;
  config.height = 640;
  config.min_width = 720;
  config.min_height = 520;
  config.resizable = true;
  config.centered = true;
#ifdef MEDIC_DEVELOPER_TOOLS
  config.developer_tools = true;
#endif
  return config;
}

long long millis_between(SteadyClock::time_point from, SteadyClock::time_point to) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

// A command name as it can be printed on one line: plain names as they are,
// anything else JSON-quoted and cut short.
std::string printable_name(const Json& name) {
  if (!name.is_string()) return "(no command name)";
  const std::string& text = name.get_ref<const std::string&>();
  bool plain = !text.empty() && text.size() <= 64;
  for (char c : text) {
    bool word = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    if (!word) plain = false;
  }
  return plain ? text : to_text(Json(text.substr(0, 64)));
}

// KORVEL_MEDIC_TRACE=1: one line per request and per answer on standard
// error, with the command name, the time taken and the outcome. Argument
// values never appear: they may hold paths and names from the user's Mac.
void trace_request(const std::string& request) {
  Result<Json> parsed = parse_json(request);
  Json name = parsed && parsed->is_object() ? parsed->value("cmd", Json()) : Json();
  std::fprintf(stderr, "korvel-vpn-medic: request %s\n", printable_name(name).c_str());
}

void trace_answer(const std::string& request, const std::string& reply, long long waited_ms,
                  long long ran_ms) {
  Result<Json> parsed = parse_json(request);
  Json name = parsed && parsed->is_object() ? parsed->value("cmd", Json()) : Json();
  Result<Json> answer = parse_json(reply);
  bool ok = answer && answer->is_object() && answer->value("ok", false);
  std::fprintf(stderr, "korvel-vpn-medic: answer %s %s in %lld ms (waited %lld ms)\n",
               printable_name(name).c_str(), ok ? "ok" : "failed", ran_ms, waited_ms);
}

// Runs the page's requests on one worker thread, one at a time in arrival
// order, so the window's main loop stays free while a command runs. Settings
// read-modify-write and log appends rely on commands never overlapping.
class CommandWorker {
 public:
  CommandWorker(const Context& ctx, bool trace, Shell& shell)
      : ctx_(ctx), trace_(trace), shell_(shell), thread_([this] { loop(); }) {}

  // Main thread.
  void submit(std::string request) {
    if (trace_) trace_request(request);
    {
      std::lock_guard lock(mutex_);
      queue_.push_back({std::move(request), SteadyClock::now()});
    }
    wake_.notify_one();
  }

  // Stops taking requests. True when the worker was idle and has ended;
  // false while a command is still running (it may wait at a password prompt).
  bool stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
      if (busy_) return false;
    }
    wake_.notify_one();
    thread_.join();
    return true;
  }

 private:
  struct Pending {
    std::string request;
    SteadyClock::time_point arrived;
  };

  void loop() {
    for (;;) {
      Pending next;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        next = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
      }
      SteadyClock::time_point started = SteadyClock::now();
      std::string command;
      std::string reply = handle_request(next.request, ctx_, &command);
      if (trace_) {
        trace_answer(next.request, reply, millis_between(next.arrived, started),
                     millis_between(started, SteadyClock::now()));
      }
      Shell& shell = shell_;
      shell_.post([&shell, reply = std::move(reply)] { shell.send_reply(reply); });
      // The shell's own words follow a language the page has just stored.
      if (command == "set_language") {
        shell_.post([&shell, language = load_settings(ctx_.platform).language] { shell.set_language(language); });
      }
      std::lock_guard lock(mutex_);
      busy_ = false;
    }
  }

  const Context& ctx_;
  const bool trace_;
  Shell& shell_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Pending> queue_;
  bool busy_ = false;
  bool stopping_ = false;
  std::thread thread_;  // last: starts once everything above exists
};

bool env_flag(const char* name) {
  const char* value = std::getenv(name);
  return value && std::string(value) == "1";
}

int fail_to_start(const std::string& why) {
  std::fprintf(stderr, "error while running Korvel VPN Medic: %s\n", why.c_str());
  return 1;
}

int run_app() {
  const Platform platform = Platform::from_environment();
  ProcessRunner runner(platform.child_environment());
  const SystemClock clock;
  const Context ctx{platform, runner, clock};
  WindowConfig config = main_window_config();
  config.language = load_settings(platform).language;
#if defined(MEDIC_DEV_SERVER) && !defined(MEDIC_DISTRIBUTION)
  // Development, on purpose only: the document from Vite's server (ui/: npm
  // run dev). Whatever answers there gets the bridge.
  if (const char* address = std::getenv("KORVEL_MEDIC_DEV_SERVER"); address && *address) {
    Result<DocumentSource> document = dev_server_document(address);
    if (!document) return fail_to_start(document.error());
    config.document = *document;
  }
#endif
#ifdef MEDIC_TEST_HOOKS
  if (const char* path = std::getenv("KORVEL_MEDIC_TEST_SCRIPT"); path && *path) {
    Result<std::string> script = read_file(path);
    if (!script) return fail_to_start("cannot read the test script " + std::string(path) + ": " + script.error());
    config.test_script = *script;
  }
#endif

  std::unique_ptr<Shell> shell = make_shell();
  CommandWorker worker(ctx, env_flag("KORVEL_MEDIC_TRACE"), *shell);
  shell->set_request_handler([&worker](std::string request) { worker.submit(std::move(request)); });
  if (Result<void> opened = shell->open(config, embedded_assets()); !opened) {
    worker.stop();
    return fail_to_start(opened.error());
  }
  int status = shell->run();
  if (!worker.stop()) {
    // The window is gone but a command still runs: leave without waiting
    // for it (no state is held in memory; files are written as they go).
    std::fflush(nullptr);
    std::_Exit(status);
  }
  return status;
}

}  // namespace
}  // namespace medic

int main() { return medic::run_app(); }
