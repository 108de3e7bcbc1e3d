// The window on macOS: AppKit and WKWebView. Mirrors gtk_shell.cpp piece by
// piece (platform work only; the protocol pieces live in bridge.cpp and
// assets.cpp). Built with ARC.
#import <Cocoa/Cocoa.h>
#import <WebKit/WebKit.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/bridge.h"
#include "shell/shell.h"

namespace medic {
class CocoaShell;
}

namespace {

NSString* ns(std::string_view text) {
  return [[NSString alloc] initWithBytes:text.data()
                                  length:text.size()
                                encoding:NSUTF8StringEncoding];
}

std::string utf8(NSString* text) { return text ? std::string(text.UTF8String) : std::string(); }

}  // namespace

// Serves the embedded files under the own scheme; anything else is a 404.
@interface MedicSchemeHandler : NSObject <WKURLSchemeHandler>
@property(nonatomic) medic::AssetTable assets;
@end

@implementation MedicSchemeHandler
- (void)webView:(WKWebView*)webView startURLSchemeTask:(id<WKURLSchemeTask>)task {
  NSURL* url = task.request.URL;
  medic::ServedFile file;
  if (medic::is_own_address(utf8(url.absoluteString))) {
    file = medic::serve_asset(self.assets, utf8(url.path));
  } else {
    file = {404, "text/plain", "not found"};
  }
  NSDictionary* headers = @{
    @"Content-Type" : ns(file.mime),
    @"Content-Length" : [NSString stringWithFormat:@"%zu", file.body.size()],
    @"Cache-Control" : @"no-store",
  };
  NSHTTPURLResponse* response = [[NSHTTPURLResponse alloc] initWithURL:url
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
// windows, and ends the event loop with its one window.
@interface MedicDelegate : NSObject <NSApplicationDelegate, NSWindowDelegate,
                                     WKScriptMessageHandler, WKNavigationDelegate, WKUIDelegate>
@property(nonatomic) medic::CocoaShell* shell;
@end

namespace medic {

class CocoaShell final : public Shell {
 public:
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
    delegate_ = [MedicDelegate new];
    delegate_.shell = this;
    app_.delegate = delegate_;
    install_default_menu(config.title);

    scheme_handler_ = [MedicSchemeHandler new];
    scheme_handler_.assets = assets;
    WKWebViewConfiguration* web = [WKWebViewConfiguration new];
    [web setURLSchemeHandler:scheme_handler_ forURLScheme:ns(kScheme)];
    WKUserContentController* content = web.userContentController;
    [content addUserScript:[[WKUserScript alloc]
                               initWithSource:ns(bridge_script())
                                injectionTime:WKUserScriptInjectionTimeAtDocumentStart
                             forMainFrameOnly:YES]];
    [content addScriptMessageHandler:delegate_ name:ns(kCommandChannel)];
    [content addScriptMessageHandler:delegate_ name:ns(kShellChannel)];
#ifdef MEDIC_TEST_HOOKS
    if (!config.test_script.empty()) {
      [content addUserScript:[[WKUserScript alloc]
                                 initWithSource:ns(config.test_script)
                                  injectionTime:WKUserScriptInjectionTimeAtDocumentEnd
                               forMainFrameOnly:YES]];
      [content addScriptMessageHandler:delegate_ name:ns(kTestChannel)];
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

    [view_ loadRequest:[NSURLRequest requestWithURL:[NSURL URLWithString:ns(kStartAddress)]]];
    [window_ makeKeyAndOrderFront:nil];
    [app_ activateIgnoringOtherApps:YES];
    return {};
  }

  int run() override {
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

  void on_message(NSString* channel, NSString* body) {
    std::string name = utf8(channel);
    std::string text = utf8(body);
    if (name == kCommandChannel) {
      if (on_request_) on_request_(text);
    } else if (name == kShellChannel) {
      on_shell_message(text);
    }
#ifdef MEDIC_TEST_HOOKS
    if (name == kTestChannel) {
      if (text.rfind("exit ", 0) == 0) {
        exit_status_ = std::atoi(text.c_str() + 5);
        [window_ close];
      } else {
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
      }
    }
#endif
  }

 private:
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

  // Yes first (the default button, Return); No answers Escape. The answer
  // is the label of the pressed button.
  void show_dialog(const ShellRequest& request) {
    NSAlert* alert = [NSAlert new];
    alert.messageText = ns(request.title);
    alert.informativeText = ns(request.message);
    alert.alertStyle = request.kind == "error"     ? NSAlertStyleCritical
                       : request.kind == "warning" ? NSAlertStyleWarning
                                                   : NSAlertStyleInformational;
    [alert addButtonWithTitle:@"Yes"];
    [alert addButtonWithTitle:@"No"].keyEquivalent = @"\033";
    Json id = request.id;
    [alert beginSheetModalForWindow:window_
                  completionHandler:^(NSModalResponse response) {
                    send_reply(value_reply(
                        id, response == NSAlertFirstButtonReturn ? "Yes" : "No"));
                  }];
  }

  // The standard menus an application is expected to have: Quit, the edit
  // commands (copy and paste in the page need them) and the window commands.
  void install_default_menu(const std::string& title) {
    NSMenu* bar = [NSMenu new];
    NSMenu* app_menu = [NSMenu new];
    [app_menu addItemWithTitle:[@"Hide " stringByAppendingString:ns(title)]
                        action:@selector(hide:)
                 keyEquivalent:@"h"];
    [app_menu addItem:[NSMenuItem separatorItem]];
    [app_menu addItemWithTitle:[@"Quit " stringByAppendingString:ns(title)]
                        action:@selector(terminate:)
                 keyEquivalent:@"q"];
    NSMenu* edit = [[NSMenu alloc] initWithTitle:@"Edit"];
    [edit addItemWithTitle:@"Undo" action:@selector(undo:) keyEquivalent:@"z"];
    [edit addItemWithTitle:@"Redo" action:@selector(redo:) keyEquivalent:@"Z"];
    [edit addItem:[NSMenuItem separatorItem]];
    [edit addItemWithTitle:@"Cut" action:@selector(cut:) keyEquivalent:@"x"];
    [edit addItemWithTitle:@"Copy" action:@selector(copy:) keyEquivalent:@"c"];
    [edit addItemWithTitle:@"Paste" action:@selector(paste:) keyEquivalent:@"v"];
    [edit addItemWithTitle:@"Select All" action:@selector(selectAll:) keyEquivalent:@"a"];
    NSMenu* window = [[NSMenu alloc] initWithTitle:@"Window"];
    [window addItemWithTitle:@"Minimize" action:@selector(performMiniaturize:) keyEquivalent:@"m"];
    [window addItemWithTitle:@"Close" action:@selector(performClose:) keyEquivalent:@"w"];
    for (NSMenu* menu in @[ app_menu, edit, window ]) {
      NSMenuItem* item = [NSMenuItem new];
      item.submenu = menu;
      [bar addItem:item];
    }
    app_.mainMenu = bar;
    app_.windowsMenu = window;
  }

  std::function<void(std::string)> on_request_;
  NSApplication* app_ = nil;
  MedicDelegate* delegate_ = nil;
  MedicSchemeHandler* scheme_handler_ = nil;
  NSWindow* window_ = nil;
  WKWebView* view_ = nil;
  int exit_status_ = 0;
};

std::unique_ptr<Shell> make_shell() { return std::make_unique<CocoaShell>(); }

}  // namespace medic

@implementation MedicDelegate
- (void)windowWillClose:(NSNotification*)notification {
  self.shell->stop_loop();
}

- (NSApplicationTerminateReply)applicationShouldTerminate:(NSApplication*)sender {
  self.shell->stop_loop();  // Quit: the same ordinary end as closing the window
  return NSTerminateCancel;
}

- (void)userContentController:(WKUserContentController*)controller
      didReceiveScriptMessage:(WKScriptMessage*)message {
  if ([message.body isKindOfClass:[NSString class]]) {
    self.shell->on_message(message.name, (NSString*)message.body);
  }
}

- (void)webView:(WKWebView*)webView
    decidePolicyForNavigationAction:(WKNavigationAction*)action
                    decisionHandler:(void (^)(WKNavigationActionPolicy))decide {
  bool own = action.targetFrame != nil &&
             medic::is_own_address(utf8(action.request.URL.absoluteString));
  decide(own ? WKNavigationActionPolicyAllow : WKNavigationActionPolicyCancel);
}

- (WKWebView*)webView:(WKWebView*)webView
    createWebViewWithConfiguration:(WKWebViewConfiguration*)configuration
               forNavigationAction:(WKNavigationAction*)action
                    windowFeatures:(WKWindowFeatures*)features {
  return nil;  // no new windows
}

- (void)webViewWebContentProcessDidTerminate:(WKWebView*)webView {
  [webView reload];
}
@end
