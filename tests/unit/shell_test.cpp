#include <zlib.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json.h"
#include "shell/assets.h"
#include "shell/behaviour.h"
#include "shell/bridge.h"

namespace medic {
namespace {

std::vector<unsigned char> gzip(const std::string& text) {
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::vector<unsigned char> out(deflateBound(&z, text.size()) + 32);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

TEST(ServeAsset, ServesTableFilesAnd404sEverythingElse) {
  const std::string index = "<!doctype html><div id=\"root\"></div>";
  const std::string script = "console.log('привет')";
  const auto index_gz = gzip(index);
  const auto script_gz = gzip(script);
  const auto broken_gz = std::vector<unsigned char>(script_gz.begin(), script_gz.begin() + 12);
  const Asset table[] = {
      {"index.html", "text/html", index_gz.data(), index_gz.size(), index.size()},
      {"assets/index-1.js", "text/javascript", script_gz.data(), script_gz.size(), script.size()},
      {"assets/broken.js", "text/javascript", broken_gz.data(), broken_gz.size(), script.size()},
  };
  struct Case {
    const char* path;
    int status;
    const char* mime;
    std::string body;
  };
  const Case cases[] = {
      {"/index.html", 200, "text/html", index},
      {"/", 200, "text/html", index},
      {"", 200, "text/html", index},
      {"/assets/index-1.js", 200, "text/javascript", script},
      {"/assets/", 404, "text/plain", "not found"},
      {"/assets/index-1.js.gz", 404, "text/plain", "not found"},
      {"/ASSETS/index-1.js", 404, "text/plain", "not found"},
      {"/../index.html", 404, "text/plain", "not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ServedFile file = serve_asset(table, c.path);
    EXPECT_EQ(c.status, file.status);
    EXPECT_EQ(c.mime, file.mime);
    EXPECT_EQ(c.body, file.body);
  }
  ServedFile broken = serve_asset(table, "/assets/broken.js");
  EXPECT_EQ(404, broken.status);
  EXPECT_NE(std::string::npos, broken.body.find("damaged")) << broken.body;
}

TEST(Bridge, OnlyTheDocumentsOwnAddressesAreOwn) {
  struct Case {
    const char* address;
    bool own;
  };
  const Case cases[] = {
      {"medic://app/index.html", true},
      {"medic://app/assets/index-1.js", true},
      {"medic://app/", true},
      {"medic://app", false},
      {"medic://app.example.com/index.html", false},
      {"medic://other/index.html", false},
      {"MEDIC://app/index.html", false},
      {"https://medic://app/", false},
      {"about:blank", false},
      {"file:///etc/passwd", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(c.own, is_own_address(c.address));
  }
  // Under a development server, its pages and nothing else.
  EXPECT_TRUE(is_own_address("http://127.0.0.1:5173/src/main.tsx", "http://127.0.0.1:5173/"));
  EXPECT_FALSE(is_own_address("http://127.0.0.1:51730/", "http://127.0.0.1:5173/"));
  EXPECT_FALSE(is_own_address("medic://app/index.html", "http://127.0.0.1:5173/"));
  EXPECT_FALSE(is_own_address("", ""));
}

TEST(DocumentSource, EmbeddedOrADevelopmentServerOnThisMachine) {
  EXPECT_EQ("medic://app/", embedded_document().root);
  EXPECT_EQ("medic://app/index.html", embedded_document().start);
  struct Case {
    const char* address;
    const char* root;  // "" when refused
  };
  const Case cases[] = {
      {"http://127.0.0.1:5173/", "http://127.0.0.1:5173/"},
      {"http://localhost:5173", "http://localhost:5173/"},
      {"http://[::1]:8080/", "http://[::1]:8080/"},
      // The bridge runs root repairs: never for a page from elsewhere.
      {"http://example.com:5173/", ""},
      {"http://127.0.0.1.example.com:5173/", ""},
      {"http://127.0.0.1:5173@example.com/", ""},
      {"http://127.0.0.1:5173/other/", ""},
      {"https://127.0.0.1:5173/", ""},
      {"http://127.0.0.1/", ""},
      {"http://127.0.0.1:123456/", ""},
      {"file:///tmp/index.html", ""},
      {"medic://app/", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    Result<DocumentSource> source = dev_server_document(c.address);
    EXPECT_EQ(c.root, source ? source->root : "");
    if (source) {
      EXPECT_EQ(source->root, source->start);
    } else {
      EXPECT_TRUE(source.error().starts_with("the development server must be")) << source.error();
    }
  }
}

TEST(ReloadPolicy, OnceEveryTenSeconds) {
  using namespace std::chrono_literals;
  ReloadPolicy policy;
  const auto t = ReloadPolicy::Clock::time_point{} + 100s;
  EXPECT_TRUE(policy.should_reload(t));
  EXPECT_FALSE(policy.should_reload(t + 9s));   // crashing again at once: stays blank
  EXPECT_TRUE(policy.should_reload(t + 10s));
  EXPECT_FALSE(policy.should_reload(t + 19s));
  EXPECT_EQ("korvel-vpn-medic: the page's process ended; reloading the document", page_ended_message(true));
  EXPECT_EQ("korvel-vpn-medic: the page's process ended again; not reloading", page_ended_message(false));
}

TEST(Dialog, RolesAndAnswers) {
  EXPECT_EQ(DialogStyle::error, dialog_style("error"));
  EXPECT_EQ(DialogStyle::warning, dialog_style("warning"));
  EXPECT_EQ(DialogStyle::information, dialog_style("info"));
  EXPECT_EQ(DialogStyle::information, dialog_style("Error"));
  EXPECT_EQ(R"({"id":"p.3","ok":true,"value":"Yes"})", dialog_reply("p.3", true));
  EXPECT_EQ(R"({"id":7,"ok":true,"value":"No"})", dialog_reply(7, false));
}

#ifdef MEDIC_TEST_HOOKS
TEST(TestChannel, ExitTicksAndPrint) {
  EXPECT_EQ(TestLine::Kind::exit, read_test_line("exit 3").kind);
  EXPECT_EQ(3, read_test_line("exit 3").status);
  EXPECT_EQ(TestLine::Kind::ticks, read_test_line("ticks").kind);
  TestLine print = read_test_line("ok - fine");
  EXPECT_EQ(TestLine::Kind::print, print.kind);
  EXPECT_EQ("ok - fine", print.text);

  using namespace std::chrono_literals;
  TickCounter ticks;
  const auto t = std::chrono::steady_clock::time_point{} + 1s;
  for (auto at : {t, t + 5ms, t + 10ms, t + 42ms, t + 47ms}) ticks.tick(at);
  EXPECT_EQ("ticks 5 longest-gap-ms 32.0", ticks.report_and_reset());
  EXPECT_EQ("ticks 0 longest-gap-ms 0.0", ticks.report_and_reset());
}
#endif

TEST(Bridge, ReplyTravelsAsOneJsonStringLiteral) {
  for (std::string reply : {std::string(R"({"id":"a.1","ok":true,"value":"x"})"),
                            std::string("{\"id\":\"a.2\",\"ok\":false,\"error\":\"«нет»\\n'\\\")\"}"),
                            std::string("</script>\u2028\u2029\\"), std::string("bad \xff byte")}) {
    SCOPED_TRACE(reply);
    std::string script = reply_script(reply);
    const std::string head = "window.__medic&&window.__medic._reply(";
    ASSERT_EQ(0u, script.rfind(head, 0));
    ASSERT_EQ(')', script.back());
    Result<Json> literal = parse_json(script.substr(head.size(), script.size() - head.size() - 1));
    ASSERT_TRUE(literal) << literal.error();
    ASSERT_TRUE(literal->is_string());
    if (reply.find('\xff') == std::string::npos) {
      EXPECT_EQ(reply, literal->get<std::string>());
    } else {
      EXPECT_EQ("bad \xEF\xBF\xBD byte", literal->get<std::string>());  // U+FFFD, never a throw
    }
  }
}

TEST(MenuTexts, EveryLanguageHasEveryWord) {
  for (const char* language : {"ru", "en", "uk", "zh"}) {
    const MenuTexts& t = menu_texts(language);
    for (std::string_view words : {t.about, t.hide, t.hide_others, t.show_all, t.quit, t.edit, t.undo, t.redo, t.cut,
                                   t.copy, t.paste, t.select_all, t.window, t.minimize, t.zoom, t.close,
                                   t.bring_all_to_front}) {
      EXPECT_FALSE(words.empty()) << language;
    }
    for (std::string_view named : {t.about, t.hide, t.quit}) EXPECT_NE(std::string_view::npos, named.find("{name}"));
  }
  EXPECT_EQ("Quit Korvel VPN Medic", with_name(menu_texts("en").quit, "Korvel VPN Medic"));
  EXPECT_EQ("退出 Korvel VPN Medic", with_name(menu_texts("zh").quit, "Korvel VPN Medic"));
  EXPECT_EQ(menu_texts("ru").quit, menu_texts("de").quit);  // not one of ours: Russian
}

TEST(Bridge, ReadsShellRequestsAndKeepsTheIdOfBadOnes) {
  Json id;
  Result<ShellRequest> dialog = parse_shell_request(
      R"({"id":"p.1","op":"dialog","message":"Продолжить?","title":"T","kind":"warning","yes":"Восстановить"})", id);
  ASSERT_TRUE(dialog) << dialog.error();
  EXPECT_EQ(ShellRequest::Op::dialog, dialog->op);
  EXPECT_EQ("p.1", dialog->id);
  EXPECT_EQ("Продолжить?", dialog->message);
  EXPECT_EQ("T", dialog->title);
  EXPECT_EQ("warning", dialog->kind);
  // The page's words for the buttons, or the defaults where it gave none.
  EXPECT_EQ("Восстановить", button_label(dialog->yes, kDialogYes));
  EXPECT_EQ("No", button_label(dialog->no, kDialogNo));

  Result<ShellRequest> clipboard = parse_shell_request(R"({"id":7,"op":"clipboard","text":"x"})", id);
  ASSERT_TRUE(clipboard) << clipboard.error();
  EXPECT_EQ(ShellRequest::Op::clipboard, clipboard->op);
  EXPECT_EQ("x", clipboard->text);

  struct Case {
    const char* text;
    const char* id;  // JSON of the id kept for the answer
    const char* message;
  };
  const Case bad[] = {
      {R"({"id":"p.2","op":"open_file"})", R"("p.2")", "unknown shell request \"open_file\""},
      {R"({"id":"p.3"})", R"("p.3")", "unknown shell request \"\""},
      {R"([1])", "null", "not a JSON object"},
      {R"({"id":)", "null", "malformed shell request"},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(c.text);
    Result<ShellRequest> request = parse_shell_request(c.text, id);
    ASSERT_FALSE(request);
    EXPECT_NE(std::string::npos, request.error().find(c.message)) << request.error();
    EXPECT_EQ(Json::parse(c.id), id);
    EXPECT_EQ(R"({"id":)" + std::string(c.id) + R"(,"ok":false,"error":"x"})", error_reply(id, "x"));
  }
  EXPECT_EQ(R"({"id":"p.1","ok":true,"value":"Yes"})", value_reply("p.1", "Yes"));
}

}  // namespace
}  // namespace medic
