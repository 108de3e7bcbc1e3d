// What the application needs from a window. gtk_shell.cpp and
// cocoa_shell.mm implement it; no other file includes GTK, WebKit or AppKit.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/result.h"
#include "shell/assets.h"
#include "shell/behaviour.h"

namespace medic {

// The one application window, as configured (never built up from code).
struct WindowConfig {
  std::string label;  // "main"
  std::string title;
  int width = 0;       // logical points
  int height = 0;
  int min_width = 0;
  int min_height = 0;
  bool resizable = true;
  bool centered = true;
  bool developer_tools = false;  // the web inspector; debug builds only
  std::string language = "ru";   // of the menus: "ru", "en", "uk" or "zh"
  DocumentSource document = embedded_document();
#ifdef MEDIC_TEST_HOOKS
  // Test builds only: a script run in the page after each load, which may
  // post lines to the test channel ("exit N" ends the program with N).
  std::string test_script;
#endif
};

class Shell {
 public:
  virtual ~Shell() = default;
  // Called on the main thread with each command request text the page posts.
  virtual void set_request_handler(std::function<void(std::string request)> handler) = 0;
  // Hands one reply line to the page. Main thread only.
  virtual void send_reply(std::string_view reply) = 0;
  // Runs fn on the main thread soon, in the order posted. Safe from any thread.
  virtual void post(std::function<void()> fn) = 0;
  // Creates the window and starts loading the document. Fails with the
  // platform's error text, for example when there is no display.
  virtual Result<void> open(const WindowConfig& config, AssetTable assets) = 0;
  // Runs the event loop until the last window closes; the exit status.
  virtual int run() = 0;
  // The interface language changed: the shell's own words (the menus)
  // follow it. Main thread only.
  virtual void set_language(const std::string& language) { (void)language; }
};

std::unique_ptr<Shell> make_shell();  // defined by the one back end that is linked in

}  // namespace medic
