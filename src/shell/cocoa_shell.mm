// The window on macOS: AppKit and WKWebView, on macOS 10.13 and later.
// Platform work only: what the window does on every platform lives in
// behaviour.cpp, the protocol in bridge.cpp and assets.cpp. Built with ARC.
#import <Cocoa/Cocoa.h>
#import <WebKit/WebKit.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/text.h"
#include "shell/bridge.h"
#include "shell/shell.h"

namespace medic {
class CocoaShell;
}

namespace {

// Never nil: bytes that are not UTF-8 become U+FFFD first. (NSString gives
// nil for them, and nil as a title or in a dictionary literal throws.)
NSString* ns(std::string_view text) {
  std::string valid = medic::decode_utf8(text);
  NSString* string = [[NSString alloc] initWithBytes:valid.data()
                                              length:valid.size()
                                            encoding:NSUTF8StringEncoding];
  return string ? string : @"";
}

// Never crashes: nil gives "", and what UTF8String cannot convert (a lone
// surrogate) is replaced rather than returned as NULL.
std::string utf8(NSString* text) {
  if (!text) return {};
  NSData* data = [text dataUsingEncoding:NSUTF8StringEncoding allowLossyConversion:YES];
  return data ? std::string(static_cast<const char*>(data.bytes), data.length) : std::string();
}

}  // namespace

// Serves the embedded files under the own scheme; anything else is a 404.
@interface MedicSchemeHandler : NSObject <WKURLSchemeHandler>
@property(nonatomic) medic::AssetTable assets;
@end

@implementation MedicSchemeHandler
- (void)webView:(WKWebView*)webView startURLSchemeTask:(id<WKURLSchemeTask>)task {
  NSURL* url = task.request.URL;
  medic::ServedFile file;
  if (url && medic::is_own_address(utf8(url.absoluteString))) {
    file = medic::serve_asset(self.assets, utf8(url.path));
  } else {
    file = {404, "text/plain", "not found"};
  }
  NSDictionary* headers = @{
    @"Content-Type" : ns(file.mime),
    @"Content-Length" : [NSString stringWithFormat:@"%zu", file.body.size()],
    @"Cache-Control" : @"no-store",
  };
  NSHTTPURLResponse* response = [[NSHTTPURLResponse alloc]
       initWithURL:url ? url : [NSURL URLWithString:ns(medic::kStartAddress)]
        statusCode:file.status
       HTTPVersion:@"HTTP/1.1"
      headerFields:headers];
  [task didReceiveResponse:response];
  [task didReceiveData:[NSData dataWithBytes:file.body.data() length:file.body.size()]];
  [task didFinish];
}

- (void)webView:(WKWebView*)webView stopURLSchemeTask:(id<WKURLSchemeTask>)task {
  // Every task finishes inside start: nothing is left to stop.
}
@end

// Receives the page's messages, refuses navigation elsewhere and new
// windows, and ends the event loop with its one window. `shell` is cleared
// when the shell goes, so no callback reaches a destroyed one.
@interface MedicDelegate : NSObject <NSApplicationDelegate, NSWindowDelegate,
                                     WKScriptMessageHandler, WKNavigationDelegate, WKUIDelegate>
@property(nonatomic) medic::CocoaShell* shell;
@end

namespace medic {

class CocoaShell final : public Shell {
 public:
  ~CocoaShell() override {
    delegate_.shell = nullptr;
    for (NSString* channel in channels_) [content_ removeScriptMessageHandlerForName:channel];
    view_.navigationDelegate = nil;
    view_.UIDelegate = nil;
    window_.delegate = nil;
    for (dispatch_source_t source : sources_) dispatch_source_cancel(source);
  }

  void set_request_handler(std::function<void(std::string request)> handler) override {
    on_request_ = std::move(handler);
  }

  void send_reply(std::string_view reply) override {
    [view_ evaluateJavaScript:ns(reply_script(reply)) completionHandler:nil];
  }

  void post(std::function<void()> fn) override {
    // The main queue runs blocks in the order they were added.
    __block std::function<void()> task = std::move(fn);
    dispatch_async(dispatch_get_main_queue(), ^{
      task();
    });
  }

  Result<void> open(const WindowConfig& config, AssetTable assets) override {
    app_ = [NSApplication sharedApplication];
    if (!app_) return Failure{"cannot start the application"};
    [app_ setActivationPolicy:NSApplicationActivationPolicyRegular];
    document_ = config.document;
    delegate_ = [MedicDelegate new];
    delegate_.shell = this;
    app_.delegate = delegate_;
    install_default_menu(config.title, config.language);
    NSWindow.allowsAutomaticWindowTabbing = NO;

    scheme_handler_ = [MedicSchemeHandler new];
    scheme_handler_.assets = assets;
    WKWebViewConfiguration* web = [WKWebViewConfiguration new];
    [web setURLSchemeHandler:scheme_handler_ forURLScheme:ns(kScheme)];
    content_ = web.userContentController;
    [content_ addUserScript:[[WKUserScript alloc]
                                initWithSource:ns(bridge_script())
                                 injectionTime:WKUserScriptInjectionTimeAtDocumentStart
                              forMainFrameOnly:YES]];
    listen(kCommandChannel);
    listen(kShellChannel);
#ifdef MEDIC_TEST_HOOKS
    if (!config.test_script.empty()) {
      [content_ addUserScript:[[WKUserScript alloc]
                                  initWithSource:ns(config.test_script)
                                   injectionTime:WKUserScriptInjectionTimeAtDocumentEnd
                                forMainFrameOnly:YES]];
      listen(kTestChannel);
      start_ticks();
    }
#endif
    if (config.developer_tools) {
      [web.preferences setValue:@YES forKey:@"developerExtrasEnabled"];
    }

    NSWindowStyleMask style = NSWindowStyleMaskTitled | NSWindowStyleMaskClosable |
                              NSWindowStyleMaskMiniaturizable;
    if (config.resizable) style |= NSWindowStyleMaskResizable;
    window_ = [[NSWindow alloc] initWithContentRect:NSMakeRect(0, 0, config.width, config.height)
                                          styleMask:style
                                            backing:NSBackingStoreBuffered
                                              defer:NO];
    window_.title = ns(config.title);
    window_.identifier = ns(config.label);
    window_.contentMinSize = NSMakeSize(config.min_width, config.min_height);
    window_.releasedWhenClosed = NO;
    window_.delegate = delegate_;
    view_ = [[WKWebView alloc] initWithFrame:NSZeroRect configuration:web];
    view_.navigationDelegate = delegate_;
    view_.UIDelegate = delegate_;
    window_.contentView = view_;
    if (config.centered) [window_ center];

    load_start();
    [window_ makeKeyAndOrderFront:nil];
    [window_ makeFirstResponder:view_];  // keys reach the page
    // macOS 14 made activation cooperative and deprecated the forcing call.
    if (@available(macOS 14, *)) {
      [app_ activate];
    } else {
      [app_ activateIgnoringOtherApps:YES];
    }
    return {};
  }

  int run() override {
    // An ordinary end on Ctrl+C or a polite kill, as if the window closed.
    for (int number : {SIGINT, SIGTERM}) {
      std::signal(number, SIG_IGN);
      dispatch_source_t source =
          dispatch_source_create(DISPATCH_SOURCE_TYPE_SIGNAL, number, 0, dispatch_get_main_queue());
      dispatch_source_set_event_handler(source, ^{
        close(0);
      });
      dispatch_resume(source);
      sources_.push_back(source);
    }
    [app_ run];
    return exit_status_;
  }

  // Returns from run() instead of letting AppKit call exit(), so start-up
  // code can see the worker thread out as on Linux.
  void stop_loop() {
    [app_ stop:nil];
    NSEvent* wake = [NSEvent otherEventWithType:NSEventTypeApplicationDefined
                                       location:NSZeroPoint
                                  modifierFlags:0
                                      timestamp:0
                                   windowNumber:0
                                        context:nil
                                        subtype:0
                                          data1:0
                                          data2:0];
    [app_ postEvent:wake atStart:YES];
  }

  void close(int status) {
    exit_status_ = status;
    [window_ close];
  }

  // Only the main frame of the document may speak to the back end.
  bool is_own_frame(WKFrameInfo* frame) const {
    return frame.isMainFrame && is_own_address(utf8(frame.request.URL.absoluteString), document_.root);
  }

  bool is_own(NSURL* url) const { return url && is_own_address(utf8(url.absoluteString), document_.root); }

  void on_message(NSString* channel, NSString* body) {
    std::string name = utf8(channel);
    std::string text = utf8(body);
    if (name == kCommandChannel) {
      if (on_request_) on_request_(text);
    } else if (name == kShellChannel) {
      on_shell_message(text);
    }
#ifdef MEDIC_TEST_HOOKS
    if (name == kTestChannel) on_test_message(text);
#endif
  }

  void on_page_process_ended() {
    bool reload = reload_policy_.should_reload(ReloadPolicy::Clock::now());
    std::fprintf(stderr, "%s\n", page_ended_message(reload).c_str());
    if (reload) load_start();
  }

 private:
  void listen(std::string_view channel) {
    NSString* name = ns(channel);
    [content_ addScriptMessageHandler:delegate_ name:name];
    [channels_ addObject:name];
  }

  void load_start() {
    NSURL* start = [NSURL URLWithString:ns(document_.start)];
    if (start) [view_ loadRequest:[NSURLRequest requestWithURL:start]];
  }

  void on_shell_message(const std::string& text) {
    Json id;
    Result<ShellRequest> request = parse_shell_request(text, id);
    if (!request) {
      send_reply(error_reply(id, request.error()));
    } else if (request->op == ShellRequest::Op::clipboard) {
      NSPasteboard* board = [NSPasteboard generalPasteboard];
      [board clearContents];
      bool ok = [board setString:ns(request->text) forType:NSPasteboardTypeString];
      send_reply(ok ? value_reply(request->id, nullptr)
                    : error_reply(request->id, "the clipboard refused the text"));
    } else {
      show_dialog(*request);
    }
  }

  // AppKit puts the default button first (rightmost, Return) and the
  // cancel button after it (Escape). The message is the alert's main text.
  void show_dialog(const ShellRequest& request) {
    NSAlert* alert = [NSAlert new];
    // A sheet has no title bar: the title is its bold line, the message
    // the text below it.
    if (request.title.empty()) {
      alert.messageText = ns(request.message);
    } else {
      alert.messageText = ns(request.title);
      alert.informativeText = ns(request.message);
    }
    DialogStyle style = dialog_style(request.kind);
    alert.alertStyle = style == DialogStyle::error     ? NSAlertStyleCritical
                       : style == DialogStyle::warning ? NSAlertStyleWarning
                                                       : NSAlertStyleInformational;
    [alert addButtonWithTitle:ns(button_label(request.yes, kDialogYes))];
    [alert addButtonWithTitle:ns(button_label(request.no, kDialogNo))].keyEquivalent = @"\033";
    Json id = request.id;
    __weak MedicDelegate* delegate = delegate_;
    [alert beginSheetModalForWindow:window_
                  completionHandler:^(NSModalResponse response) {
                    CocoaShell* shell = delegate.shell;
                    if (shell) shell->send_reply(dialog_reply(id, response == NSAlertFirstButtonReturn));
                  }];
  }

#ifdef MEDIC_TEST_HOOKS
  void on_test_message(const std::string& text) {
    TestLine line = read_test_line(text);
    if (line.kind == TestLine::Kind::exit) {
      close(line.status);
      return;
    }
    std::string shown = line.kind == TestLine::Kind::ticks ? ticks_.report_and_reset() : line.text;
    std::printf("%s\n", shown.c_str());
    std::fflush(stdout);
  }

  void start_ticks() {
    dispatch_source_t timer = dispatch_source_create(DISPATCH_SOURCE_TYPE_TIMER, 0, 0, dispatch_get_main_queue());
    const int64_t interval = int64_t{TickCounter::kIntervalMs} * NSEC_PER_MSEC;
    dispatch_source_set_timer(timer, dispatch_time(DISPATCH_TIME_NOW, interval), interval, 0);
    dispatch_source_set_event_handler(timer, ^{
      ticks_.tick(std::chrono::steady_clock::now());
    });
    dispatch_resume(timer);
    sources_.push_back(timer);
  }
#endif

  // The menus an application is expected to have: the application menu,
  // the edit commands (copy and paste in the page need them) and the
  // window commands, in the interface language.
  void install_default_menu(const std::string& title, const std::string& language) {
    title_ = title;
    const MenuTexts& text = menu_texts(language);
    auto item = [&](NSMenu* menu, std::string_view words, SEL action, NSString* key) {
      return [menu addItemWithTitle:ns(with_name(words, title)) action:action keyEquivalent:key];
    };
    NSMenu* bar = [NSMenu new];
    NSMenu* app_menu = [NSMenu new];
    item(app_menu, text.about, @selector(orderFrontStandardAboutPanel:), @"");
    [app_menu addItem:[NSMenuItem separatorItem]];
    item(app_menu, text.hide, @selector(hide:), @"h");
    NSMenuItem* hide_others = item(app_menu, text.hide_others, @selector(hideOtherApplications:), @"h");
    hide_others.keyEquivalentModifierMask = NSEventModifierFlagCommand | NSEventModifierFlagOption;
    item(app_menu, text.show_all, @selector(unhideAllApplications:), @"");
    [app_menu addItem:[NSMenuItem separatorItem]];
    item(app_menu, text.quit, @selector(terminate:), @"q");
    NSMenu* edit = [[NSMenu alloc] initWithTitle:ns(text.edit)];
    item(edit, text.undo, @selector(undo:), @"z");
    item(edit, text.redo, @selector(redo:), @"Z");
    [edit addItem:[NSMenuItem separatorItem]];
    item(edit, text.cut, @selector(cut:), @"x");
    item(edit, text.copy, @selector(copy:), @"c");
    item(edit, text.paste, @selector(paste:), @"v");
    item(edit, text.select_all, @selector(selectAll:), @"a");
    NSMenu* window = [[NSMenu alloc] initWithTitle:ns(text.window)];
    item(window, text.minimize, @selector(performMiniaturize:), @"m");
    item(window, text.zoom, @selector(performZoom:), @"");
    item(window, text.close, @selector(performClose:), @"w");
    [window addItem:[NSMenuItem separatorItem]];
    item(window, text.bring_all_to_front, @selector(arrangeInFront:), @"");
    for (NSMenu* menu in @[ app_menu, edit, window ]) {
      NSMenuItem* holder = [NSMenuItem new];
      holder.submenu = menu;
      [bar addItem:holder];
    }
    app_.mainMenu = bar;
    app_.windowsMenu = window;
  }

  void set_language(const std::string& language) override { install_default_menu(title_, language); }

  std::string title_;
  std::function<void(std::string)> on_request_;
  DocumentSource document_;
  ReloadPolicy reload_policy_;
  NSApplication* app_ = nil;
  MedicDelegate* delegate_ = nil;
  MedicSchemeHandler* scheme_handler_ = nil;
  WKUserContentController* content_ = nil;
  NSMutableArray<NSString*>* channels_ = [NSMutableArray new];
  std::vector<dispatch_source_t> sources_;  // signals, test ticks
  NSWindow* window_ = nil;
  WKWebView* view_ = nil;
  int exit_status_ = 0;
#ifdef MEDIC_TEST_HOOKS
  TickCounter ticks_;
#endif
};

std::unique_ptr<Shell> make_shell() { return std::make_unique<CocoaShell>(); }

}  // namespace medic

@implementation MedicDelegate
- (void)windowWillClose:(NSNotification*)notification {
  if (self.shell) self.shell->stop_loop();
}

- (NSApplicationTerminateReply)applicationShouldTerminate:(NSApplication*)sender {
  // Log out, restart and shut down ask every application to quit: let them.
  // Apple's header gives the reason as a parameter of the quit event; some
  // systems send it as an attribute: either one means the system asks.
  NSAppleEventDescriptor* event = [[NSAppleEventManager sharedAppleEventManager] currentAppleEvent];
  if (event && ([event paramDescriptorForKeyword:kAEQuitReason] || [event attributeDescriptorForKeyword:kAEQuitReason])) {
    return NSTerminateNow;
  }
  if (self.shell) self.shell->stop_loop();  // Quit: the same ordinary end as closing the window
  return NSTerminateCancel;
}

- (void)applicationWillTerminate:(NSNotification*)notification {
  // A system quit: a command may still run on the worker thread, so leave
  // without running static destructors under it. Files are written as they go.
  std::fflush(nullptr);
  std::_Exit(0);
}

- (BOOL)applicationSupportsSecureRestorableState:(NSApplication*)app {
  return YES;
}

- (void)userContentController:(WKUserContentController*)controller
      didReceiveScriptMessage:(WKScriptMessage*)message {
  medic::CocoaShell* shell = self.shell;
  if (!shell || ![message.body isKindOfClass:[NSString class]]) return;
  if (!shell->is_own_frame(message.frameInfo)) return;
  shell->on_message(message.name, (NSString*)message.body);
}

- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationAction:(WKNavigationAction*)action
                    decisionHandler:(void (^)(WKNavigationActionPolicy))decide {
  medic::CocoaShell* shell = self.shell;
  bool own = shell && action.targetFrame != nil && shell->is_own(action.request.URL);
  decide(own ? WKNavigationActionPolicyAllow : WKNavigationActionPolicyCancel);
}

- (WKWebView*)webView:(WKWebView*)webView
    createWebViewWithConfiguration:(WKWebViewConfiguration*)configuration
               forNavigationAction:(WKNavigationAction*)action
                    windowFeatures:(WKWindowFeatures*)features {
  return nil;  // no new windows
}

- (void)webViewWebContentProcessDidTerminate:(WKWebView*)webView {
  if (self.shell) self.shell->on_page_process_ended();
}
@end
