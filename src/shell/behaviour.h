// What the window does the same way on every platform: where its document
// comes from, when a crashed page is reloaded, the confirmation dialog's
// roles and labels, and (test builds) the test channel. gtk_shell.cpp and
// cocoa_shell.mm keep only their platform's calls around these.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"
#include "core/result.h"

namespace medic {

// Where the window's document comes from. Every address under `root` is
// the document's own; navigation anywhere else is refused, and only pages
// of its own get the bridge.
struct DocumentSource {
  std::string root;   // "medic://app/", or a development server's "http://127.0.0.1:5173/"
  std::string start;  // the address loaded first, and again after a crash
};

// The copy embedded in the program, under the program's own scheme.
DocumentSource embedded_document();

#ifndef MEDIC_DISTRIBUTION
// Development builds: the document from Vite's development server
// (KORVEL_MEDIC_DEV_SERVER), with the same bridge. Only an http address on
// this machine is taken ("http://127.0.0.1:PORT", "http://localhost:PORT",
// "http://[::1]:PORT", with or without a final "/"): the bridge runs root
// repairs and is never handed to a page from elsewhere.
Result<DocumentSource> dev_server_document(std::string_view address);
#endif

// A crashed page is reloaded, but not again within ten seconds of the last
// reload: a page that keeps crashing stays blank rather than spinning.
class ReloadPolicy {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kQuietTime{10};

  // The page's process ended at `now`: true to reload it.
  bool should_reload(Clock::time_point now);

 private:
  std::optional<Clock::time_point> last_reload_;
};

// The line the shell prints on standard error when the page's process ended.
std::string page_ended_message(bool reloading);

// The confirmation dialog: "Yes" confirms and is the default button (Return);
// "No" cancels (Escape; closing the dialog counts as No). Each shell places
// the two buttons where its platform puts a default and a cancel button.
inline constexpr std::string_view kDialogYes = "Yes";
inline constexpr std::string_view kDialogNo = "No";

// The words of the macOS menus in an interface language ("ru", "en", "uk",
// "zh"; any other reads as "ru"). "{name}" stands for the application's name.
struct MenuTexts {
  std::string_view about, hide, hide_others, show_all, quit;
  std::string_view edit, undo, redo, cut, copy, paste, select_all;
  std::string_view window, minimize, zoom, close, bring_all_to_front;
};
const MenuTexts& menu_texts(std::string_view language);

// The text with "{name}" replaced by the name.
std::string with_name(std::string_view text, std::string_view name);

// A button's words: the page's, else the default.
std::string_view button_label(std::string_view asked, std::string_view fallback);

enum class DialogStyle { information, warning, error };
DialogStyle dialog_style(std::string_view kind);  // "warning", "error"; anything else informs

// The reply to the page: the label of the button that was pressed.
std::string dialog_reply(const Json& id, bool confirmed);

#ifdef MEDIC_TEST_HOOKS
// Test builds only: a line the test script posts on the test channel.
struct TestLine {
  enum class Kind { exit, ticks, print };
  Kind kind = Kind::print;
  int status = 0;    // exit: "exit N" ends the program with N
  std::string text;  // print: written to standard output as it is
};
TestLine read_test_line(std::string_view line);

// The main loop's health for the window-stall benchmark: the shell ticks a
// timer every kIntervalMs; "ticks" on the test channel reports how often it
// ran since the last report and its longest gap.
class TickCounter {
 public:
  static constexpr int kIntervalMs = 5;
  void tick(std::chrono::steady_clock::time_point now);
  std::string report_and_reset();  // "ticks N longest-gap-ms X.Y"

 private:
  long long ticks_ = 0;
  std::optional<std::chrono::steady_clock::time_point> last_;
  std::chrono::steady_clock::duration longest_{};
};
#endif

}  // namespace medic
