#include "commands.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "logger.h"
#include "fake_runner.h"
#include "support.h"

namespace medic {
namespace {

TEST(Dispatch, TableHasTheCommands) {
  std::vector<std::string_view> names = command_names();
  EXPECT_EQ(21u, names.size());
  EXPECT_EQ("diagnose_network", names.front());
  EXPECT_EQ("undo_last_repair", names.back());
}

TEST(Dispatch, RejectsBadRequestsBeforeAnyBodyRuns) {
  struct Case {
    const char* name;
    const char* args;
    const char* message;  // the whole rejection text
  };
  const Case cases[] = {
      {"Diagnose_network", "{}", "unknown command \"Diagnose_network\""},
      {"diagnose_network ", "{}", "unknown command \"diagnose_network \""},
      {"", "{}", "unknown command \"\""},
      {"diagnose_network", "[]", "command \"diagnose_network\": arguments must be a JSON object, not array"},
      {"set_consent", R"({"accepted":"true"})",
       "command \"set_consent\": argument \"accepted\" must be a boolean, not string"},
      {"set_consent", "{}", "command \"set_consent\": missing argument \"accepted\""},
      {"set_language", R"({"language":null})",
       "command \"set_language\": argument \"language\" must be a string, not null"},
      {"stop_all_vpn_and_restore", R"({"daemonPaths":[],"serviceIds":[]})",
       "command \"stop_all_vpn_and_restore\": missing argument \"pids\""},
      {"stop_all_vpn_and_restore", R"({"daemonPaths":[],"pids":["1",2],"serviceIds":[]})",
       "command \"stop_all_vpn_and_restore\": argument \"pids\" must be an array of strings, not array"},
      // The first argument in table order is the one reported.
      {"apply_fix", R"({"arg":5})", "command \"apply_fix\": missing argument \"fixId\""},
      {"apply_fix", R"({"fixId":"reveal","arg":5})",
       "command \"apply_fix\": argument \"arg\" must be a string or null, not number"},
      {"restore_network", R"({"daemonProcessName":["x"]})",
       "command \"restore_network\": argument \"daemonProcessName\" must be a string or null, not array"},
      {"save_report", R"({"section":"x"})", "command \"save_report\": missing argument \"content\""},
      {"plan_restore", R"({"toRestorePoint":"true"})",
       "command \"plan_restore\": argument \"toRestorePoint\" must be a boolean or null, not string"},
      {"restore_network", R"({"toRestorePoint":1})",
       "command \"restore_network\": argument \"toRestorePoint\" must be a boolean or null, not number"},
      {"undo_last_repair", "[]", "command \"undo_last_repair\": arguments must be a JSON object, not array"},
  };
  test::FakeMac mac;
  const Context ctx = mac.ctx();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.args);
    Answer a = dispatch(c.name, parse_json(c.args).value(), ctx);
    EXPECT_EQ(Answer::Kind::rejected, a.kind);
    EXPECT_EQ(c.message, a.message);
  }
  EXPECT_FALSE(std::filesystem::exists(action_log_path(mac.platform).value()));
}

TEST(HandleRequest, OneReplyPerLineEvenWhenMalformed) {
  test::FakeMac mac;
  const Context ctx = mac.ctx();
  struct Case {
    const char* line;
    const char* reply_start;
  };
  const Case cases[] = {
      {"not json", R"({"id":null,"ok":false,"error":"malformed request: )"},
      {"[1]", R"({"id":null,"ok":false,"error":"malformed request: not a JSON object"})"},
      {R"({"id":7})", R"({"id":7,"ok":false,"error":"malformed request: \"cmd\" must be a string"})"},
      {R"({"id":"a","cmd":"nope"})", R"({"id":"a","ok":false,"error":"unknown command \"nope\""})"},
      {R"({"id":1,"cmd":"set_consent","args":{"accepted":1}})",
       R"({"id":1,"ok":false,"error":"command \"set_consent\": argument \"accepted\" must be a boolean, not number"})"},
      // Unreadable strings still let the window's request settle by its id.
      {R"({"id":8,"cmd":"save_report","args":{"section":"a\ud800b","content":""}})",
       R"({"id":8,"ok":false,"error":"malformed request: )"},
      {R"({"id":9,"cmd":"save_report","args":{"section":"\udc00","content":"\ud800\ud800"}})",
       R"({"id":9,"ok":false,"error":"malformed request: )"},
      {"{\"id\":10,\"cmd\":\"save_report\",\"args\":{\"section\":\"\xff\",\"content\":\"\"}}",
       R"({"id":10,"ok":false,"error":"malformed request: )"},
      {R"({"cmd":"x\ud800","id":"p.3"})", R"({"id":"p.3","ok":false,"error":"malformed request: )"},
      // A proper pair is a character, not a fault.
      {R"({"id":11,"cmd":"nope\ud83d\ude00"})", "{\"id\":11,\"ok\":false,\"error\":\"unknown command \\\"nope\xF0\x9F\x98\x80\\\"\"}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::string reply = handle_request(c.line, ctx);
    EXPECT_EQ(0u, reply.find(c.reply_start)) << reply;
    EXPECT_EQ(std::string::npos, reply.find('\n'));
  }
}

TEST(HandleRequest, NestingDeeperThanTheLimitIsMalformed) {
  test::FakeMac mac;
  const Context ctx = mac.ctx();
  // The request object is level 1, its arguments level 2.
  auto request = [](size_t depth) {
    return R"({"id":5,"cmd":"app_version","args":{"x":)" + std::string(depth - 2, '[') +
           std::string(depth - 2, ']') + "}}";
  };
  EXPECT_EQ(R"({"id":5,"ok":true,"value":"1.0.0"})", handle_request(request(kMaxRequestDepth), ctx));
  EXPECT_EQ(R"({"id":5,"ok":false,"error":"malformed request: nested deeper than 64 levels"})",
            handle_request(request(kMaxRequestDepth + 1), ctx));
  // Too deep even to read its id: answered all the same, with a null id.
  EXPECT_EQ(R"({"id":null,"ok":false,"error":"malformed request: nested deeper than 64 levels"})",
            handle_request(request(200000), ctx));
}

}  // namespace
}  // namespace medic
