// The window on Linux: GTK 3 and WebKitGTK 4.1. Platform work only; the
// protocol pieces live in bridge.cpp and assets.cpp.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <string>

#include "shell/bridge.h"
#include "shell/shell.h"

namespace medic {
namespace {

std::string message_text(WebKitJavascriptResult* result) {
  char* text = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  std::string out = text ? text : "";
  g_free(text);
  return out;
}

class GtkShell final : public Shell {
 public:
  void set_request_handler(std::function<void(std::string request)> handler) override {
    on_request_ = std::move(handler);
  }

  void send_reply(std::string_view reply) override {
    if (!view_) return;
    std::string script = reply_script(reply);
    webkit_web_view_evaluate_javascript(view_, script.data(), static_cast<gssize>(script.size()),
                                        nullptr, nullptr, nullptr, nullptr, nullptr);
  }

  void post(std::function<void()> fn) override {
    // Default priority rather than idle: a reply should not wait for redraws.
    // Sources of one priority run in the order they were added.
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer task) -> gboolean {
          (*static_cast<std::function<void()>*>(task))();
          return G_SOURCE_REMOVE;
        },
        new std::function<void()>(std::move(fn)),
        [](gpointer task) { delete static_cast<std::function<void()>*>(task); });
  }

  Result<void> open(const WindowConfig& config, AssetTable assets) override {
    g_set_prgname("korvel-vpn-medic");
    if (!gtk_init_check(nullptr, nullptr)) {
      return Failure{"cannot open a display (GTK could not initialise)"};
    }
    g_set_application_name(config.title.c_str());
    assets_ = assets;
    document_ = config.document;

    WebKitWebContext* context = webkit_web_context_get_default();
    std::string scheme(kScheme);
    webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_scheme_request, this,
                                           nullptr);
    WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
    webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    add_script(content, bridge_script(), WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START);
    listen(content, kCommandChannel, G_CALLBACK(on_command_message));
    listen(content, kShellChannel, G_CALLBACK(on_shell_message));
#ifdef MEDIC_TEST_HOOKS
    if (!config.test_script.empty()) {
      add_script(content, config.test_script, WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END);
      listen(content, kTestChannel, G_CALLBACK(on_test_message));
      g_timeout_add(TickCounter::kIntervalMs, on_tick, this);
    }
#endif

    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                         "user-content-manager", content, nullptr));
    g_object_unref(content);
    WebKitSettings* settings = webkit_web_view_get_settings(view_);
    webkit_settings_set_enable_developer_extras(settings, config.developer_tools);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
    g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_page_process_ended), this);

    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(window_);
    gtk_window_set_role(window, config.label.c_str());
    gtk_window_set_title(window, config.title.c_str());
    gtk_window_set_default_size(window, config.width, config.height);
    GdkGeometry hints{};
    hints.min_width = config.min_width;
    hints.min_height = config.min_height;
    gtk_window_set_geometry_hints(window, nullptr, &hints, GDK_HINT_MIN_SIZE);
    gtk_window_set_resizable(window, config.resizable);
    if (config.centered) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    g_signal_connect(window_, "destroy", G_CALLBACK(on_window_destroyed), this);

    webkit_web_view_load_uri(view_, document_.start.c_str());
    gtk_widget_show_all(window_);
    gtk_widget_grab_focus(GTK_WIDGET(view_));
    return {};
  }

  int run() override {
    // An ordinary end on Ctrl+C or a polite kill, as if the window closed.
    g_unix_signal_add(SIGINT, on_stop_signal, this);
    g_unix_signal_add(SIGTERM, on_stop_signal, this);
    gtk_main();
    return exit_status_;
  }

 private:
  static void add_script(WebKitUserContentManager* content, std::string_view source,
                         WebKitUserScriptInjectionTime when) {
    std::string text(source);
    WebKitUserScript* script = webkit_user_script_new(
        text.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME, when, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  }

  void listen(WebKitUserContentManager* content, std::string_view channel, GCallback callback) {
    std::string name(channel);
    webkit_user_content_manager_register_script_message_handler(content, name.c_str());
    g_signal_connect(content, ("script-message-received::" + name).c_str(), callback, this);
  }

  void close(int status) {
    exit_status_ = status;
    if (window_) gtk_widget_destroy(window_);
  }

  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self) {
    auto* shell = static_cast<GtkShell*>(self);
    ServedFile file;
    if (is_own_address(webkit_uri_scheme_request_get_uri(request))) {
      file = serve_asset(shell->assets_, webkit_uri_scheme_request_get_path(request));
    } else {
      file = {404, "text/plain", "not found"};
    }
    GBytes* bytes = g_bytes_new(file.body.data(), file.body.size());
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(file.body.size()));
    webkit_uri_scheme_response_set_status(response, file.status,
                                          file.status == 200 ? "OK" : "Not Found");
    webkit_uri_scheme_response_set_content_type(response, file.mime.c_str());
    // The page reads Content-Type from the headers, not from the line above.
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", file.mime.c_str());
    soup_message_headers_append(headers, "Cache-Control", "no-store");
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response);
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
  }

  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* address = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (address && is_own_address(address, static_cast<GtkShell*>(self)->document_.root)) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }

  static gboolean on_page_process_ended(WebKitWebView* view, WebKitWebProcessTerminationReason,
                                        gpointer self) {
    auto* shell = static_cast<GtkShell*>(self);
    bool reload = shell->reload_policy_.should_reload(ReloadPolicy::Clock::now());
    std::fprintf(stderr, "%s\n", page_ended_message(reload).c_str());
    if (reload) webkit_web_view_load_uri(view, shell->document_.start.c_str());
    return TRUE;
  }

  static void on_command_message(WebKitUserContentManager*, WebKitJavascriptResult* result,
                                 gpointer self) {
    auto* shell = static_cast<GtkShell*>(self);
    if (shell->on_request_) shell->on_request_(message_text(result));
  }

  static void on_shell_message(WebKitUserContentManager*, WebKitJavascriptResult* result,
                               gpointer self) {
    auto* shell = static_cast<GtkShell*>(self);
    Json id;
    Result<ShellRequest> request = parse_shell_request(message_text(result), id);
    if (!request) {
      shell->send_reply(error_reply(id, request.error()));
    } else if (request->op == ShellRequest::Op::clipboard) {
      gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), request->text.c_str(),
                             static_cast<gint>(request->text.size()));
      shell->send_reply(value_reply(request->id, nullptr));
    } else {
      shell->show_dialog(*request);
    }
  }

  struct DialogWait {
    GtkShell* shell;
    Json id;
  };

  // GTK puts the cancel button first and the default one last.
  void show_dialog(const ShellRequest& request) {
    DialogStyle style = dialog_style(request.kind);
    GtkMessageType type = style == DialogStyle::error     ? GTK_MESSAGE_ERROR
                          : style == DialogStyle::warning ? GTK_MESSAGE_WARNING
                                                          : GTK_MESSAGE_INFO;
    GtkWidget* dialog = gtk_message_dialog_new(
        GTK_WINDOW(window_), GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
        type, GTK_BUTTONS_NONE, "%s", request.message.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), request.title.c_str());
    // The page's words in its language, else Yes and No; each with its
    // first letter as the Alt mnemonic.
    const std::string no = "_" + std::string(button_label(request.no, kDialogNo)),
                      yes = "_" + std::string(button_label(request.yes, kDialogYes));
    gtk_dialog_add_buttons(GTK_DIALOG(dialog), no.c_str(), GTK_RESPONSE_NO, yes.c_str(),
                           GTK_RESPONSE_YES, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_YES);
    g_signal_connect_data(
        dialog, "response", G_CALLBACK(on_dialog_response), new DialogWait{this, request.id},
        [](gpointer wait, GClosure*) { delete static_cast<DialogWait*>(wait); }, GConnectFlags(0));
    gtk_widget_show(dialog);
  }

  // Escape and the close button count as No: the answer is the label of
  // the button that was pressed, and only Yes confirms.
  static void on_dialog_response(GtkDialog* dialog, int response, gpointer data) {
    auto* wait = static_cast<DialogWait*>(data);
    wait->shell->send_reply(dialog_reply(wait->id, response == GTK_RESPONSE_YES));
    gtk_widget_destroy(GTK_WIDGET(dialog));
  }

#ifdef MEDIC_TEST_HOOKS
  static void on_test_message(WebKitUserContentManager*, WebKitJavascriptResult* result,
                              gpointer self) {
    auto* shell = static_cast<GtkShell*>(self);
    TestLine line = read_test_line(message_text(result));
    if (line.kind == TestLine::Kind::exit) {
      shell->close(line.status);
      return;
    }
    std::string text = line.kind == TestLine::Kind::ticks ? shell->ticks_.report_and_reset() : line.text;
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
  }

  static gboolean on_tick(gpointer self) {
    static_cast<GtkShell*>(self)->ticks_.tick(std::chrono::steady_clock::now());
    return G_SOURCE_CONTINUE;
  }
#endif

  static gboolean on_stop_signal(gpointer self) {
    static_cast<GtkShell*>(self)->close(0);
    return G_SOURCE_CONTINUE;
  }

  static void on_window_destroyed(GtkWidget*, gpointer self) {
    auto* shell = static_cast<GtkShell*>(self);
    shell->window_ = nullptr;
    shell->view_ = nullptr;
    gtk_main_quit();
  }

  std::function<void(std::string)> on_request_;
  AssetTable assets_;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  int exit_status_ = 0;
  DocumentSource document_;
  ReloadPolicy reload_policy_;
#ifdef MEDIC_TEST_HOOKS
  TickCounter ticks_;
#endif
};

}  // namespace

std::unique_ptr<Shell> make_shell() { return std::make_unique<GtkShell>(); }

}  // namespace medic
