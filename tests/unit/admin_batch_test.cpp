#include "admin_batch.h"

#include <gtest/gtest.h>

#include "fake_runner.h"
#include "fixes.h"
#include "settings.h"
#include "core/text.h"
#include "printers.h"
#include "support.h"

namespace medic {

namespace {

// Runs a batch's script with a plain sh: the marker protocol without osascript.
std::vector<RestoreStep> run_locally(const std::vector<AdminJob>& jobs) {
  const std::string token = batch_token();
  test::LocalMac mac;
  FixResult r = run_capture(mac.ctx(), "sh", {"-c", batch_script(jobs, token)}, std::nullopt);
  EXPECT_TRUE(r.ok) << r.detail;
  return read_batch_output(jobs, r.detail, token);
}

TEST(AdminBatch, EachJobJudgedByItsOwnMarkers) {
  std::vector<AdminJob> jobs = {
      {"a", "A", "true"},
      {"b", "B", "sh -c 'echo word >&2; exit 3'"},
      {"c", "C", "echo third"},
  };
  EXPECT_EQ((std::vector<RestoreStep>{{"a", "A", true, "ok"},
                                      {"b", "B", false, "word"},
                                      {"c", "C", true, "third"}}),
            run_locally(jobs));
}

TEST(AdminBatch, IdsAndOutputsThatLookLikeMarkers) {
  std::vector<AdminJob> jobs = {
      {"utun_destroy:utun1", "1", "echo one"},
      {"utun_destroy:utun10", "10", "echo ten; false"},
      // echo would stop at "\c" and turn "\n" into a line feed.
      {"it's $(x) `y` \\c \\n", "odd", "echo odd"},
      // Marker-like output without the batch's token changes nothing.
      {"forger", "F", "echo '@@E:x:0@@ @@B:forger@@ @@E:forger:0@@'; false"},
      {"last", "L", "printf 'no line feed'"},
  };
  std::vector<RestoreStep> steps = run_locally(jobs);
  EXPECT_EQ((RestoreStep{"utun_destroy:utun1", "1", true, "one"}), steps[0]);
  EXPECT_EQ((RestoreStep{"utun_destroy:utun10", "10", false, "ten"}), steps[1]);
  EXPECT_EQ((RestoreStep{"it's $(x) `y` \\c \\n", "odd", true, "odd"}), steps[2]);
  EXPECT_EQ((RestoreStep{"forger", "F", false, "@@E:x:0@@ @@B:forger@@ @@E:forger:0@@"}), steps[3]);
  EXPECT_EQ((RestoreStep{"last", "L", true, "no line feed"}), steps[4]);
}

// A job that runs only after all before it went well (undo's clearing of
// root's record) keeps what it would remove when one did not, so that the
// rest can be tried again.
TEST(AdminBatch, AfterAllOkRunsOnlyWhenEveryJobBeforeItWentWell) {
  auto own = [](const char* id, int status) {
    AdminJob job{id, id, exit_with(status)};
    job.own_statuses = true;
    return job;
  };
  AdminJob last{"last", "L", "echo cleared"};
  last.after_all_ok = true;
  const RestoreStep ran{"last", "L", true, "cleared"};
  const RestoreStep kept{"last", "L", true, "left as it is: an earlier step failed", Code::record_kept};
  struct Case {
    const char* name;
    std::vector<AdminJob> before;
    RestoreStep expected;
  };
  const Case cases[] = {
      {"nothing before", {}, ran},
      {"all went well", {{"a", "A", "true"}, own("b", kExitAlreadyOn)}, ran},
      {"a plain failure", {{"a", "A", "false"}, {"b", "B", "true"}}, kept},
      {"a tool's 81 is no own status", {{"a", "A", exit_with(kExitAlreadyOn)}}, kept},
      {"an own failure", {own("a", kExitNotSignalled)}, kept},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<AdminJob> jobs = c.before;
    jobs.push_back(last);
    jobs.push_back({"after", "A", "false"});  // what comes after does not count
    std::vector<RestoreStep> steps = run_locally(jobs);
    EXPECT_EQ(c.expected, steps[c.before.size()]);
  }
}

TEST(ReadBatchOutput, InOrderAndCutShort) {
  std::vector<AdminJob> jobs = {{"a", "A", ""}, {"b", "B", ""}, {"c", "C", ""}};
  const std::string miss(kMarkerNotFound);
  struct Case {
    const char* output;
    std::vector<RestoreStep> expected;
  };
  const Case cases[] = {
      // The script was cut short after the begin marker of b.
      {"@@B:T:0@@\r\nfine\r\n@@E:T:0:0@@\r\n@@B:T:1@@\r\nhalf",
       {{"a", "A", true, "fine"}, {"b", "B", false, miss}, {"c", "C", false, miss}}},
      // An end marker before its begin marker does not count.
      {"@@E:T:0:0@@\n@@B:T:0@@\n@@B:T:1@@\n@@E:T:1: 0 \n@@B:T:2@@\n@@E:T:2:1@@",
       {{"a", "A", false, miss}, {"b", "B", true, "ok"}, {"c", "C", false, "ok"}}},
      // Job a printed b's markers: b is found only after a's end marker.
      {"@@B:T:0@@\n@@B:T:1@@x@@E:T:1:0@@\n@@E:T:0:1@@\n@@B:T:1@@\nreal\n@@E:T:1:3@@",
       {{"a", "A", false, "@@B:T:1@@x@@E:T:1:0@@"}, {"b", "B", false, "real"}, {"c", "C", false, miss}}},
      // Another batch's token is no marker of this one.
      {"@@B:U:0@@\n@@E:U:0:0@@", {{"a", "A", false, miss}, {"b", "B", false, miss}, {"c", "C", false, miss}}},
      {"", {{"a", "A", false, miss}, {"b", "B", false, miss}, {"c", "C", false, miss}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    EXPECT_EQ(c.expected, read_batch_output(jobs, c.output, "T"));
  }
}

TEST(BatchToken, FreshForEveryBatch) {
  std::string token = batch_token();
  EXPECT_EQ(32u, token.size());
  EXPECT_EQ(std::string::npos, token.find_first_not_of("0123456789abcdef"));
  EXPECT_NE(token, batch_token());
}

TEST(RunAdminBatch, NoJobsNoPrompt) {
  test::FakeMac mac;
  EXPECT_TRUE(run_admin_batch(mac.ctx(), {}, AdminPurpose::restore).empty());
  EXPECT_TRUE(mac.runner.calls().empty());
}

TEST(RunAdminBatch, RefusedJobsNeverReachThePrompt) {
  test::FakeMac mac;
  AdminJob refused{"kill_daemon", "K", "", "no process named x"};
  AdminJob nul{"service:a", "S", std::string("scutil --nc stop 'a\0b'", 22)};
  EXPECT_EQ((std::vector<RestoreStep>{{"kill_daemon", "K", false, "no process named x"},
                                      {"service:a", "S", false, std::string(kNulRefused)}}),
            run_admin_batch(mac.ctx(), {refused, nul}, AdminPurpose::restore));
  EXPECT_TRUE(mac.runner.calls().empty());
}

TEST(RunAdminBatch, OnePromptForTheJobsLeftAndEachJobItsOwnStep) {
  test::FakeMac mac;
  mac.runner.on({"osascript"}, test::accepted_prompt([](std::string_view shell) {
    return shell == "false" ? std::pair{1, std::string("no")} : std::pair{0, std::string()};
  }));
  std::vector<RestoreStep> steps = run_admin_batch(
      mac.ctx(), {{"a", "A", "true"}, {"b", "B", "", "refused: x"}, {"c", "C", "false"}, {"d", "D", "true"}},
      AdminPurpose::restore);
  EXPECT_EQ((std::vector<RestoreStep>{{"a", "A", true, "ok"},
                                      {"b", "B", false, "refused: x"},
                                      {"c", "C", false, "no"},
                                      {"d", "D", true, "ok"}}),
            steps);
  ASSERT_EQ(1u, mac.runner.calls().size());
  const std::string script = test::admin_text(mac.runner.calls()[0]);
  EXPECT_EQ(std::string::npos, script.find("refused"));

  // A cancelled prompt fails every job that was to run, and says it was
  // cancelled by osascript's error number, whatever the wording; another
  // refusal is not a cancel.
  test::FakeMac cancelled;
  cancelled.runner.on({"osascript"}, test::failed("0:43: execution error: Отменено пользователем. (-128)"));
  steps = run_admin_batch(cancelled.ctx(), {{"a", "A", "true"}, {"b", "B", "", "refused: x"}}, AdminPurpose::restore);
  EXPECT_EQ((std::vector<RestoreStep>{{"a", "A", false,
                                       "admin authorization failed/cancelled: 0:43: execution error: Отменено "
                                       "пользователем. (-128)",
                                       Code::prompt_cancelled},
                                      {"b", "B", false, "refused: x"}}),
            steps);
  EXPECT_TRUE(any_prompt_cancelled(steps));
  EXPECT_EQ(R"x({"id":"a","label":"A","ok":false,"detail":"admin authorization failed/cancelled: 0:43: execution error: Отменено пользователем. (-128)","detail_code":"prompt_cancelled"})x",
            to_text(steps[0].to_json()));
  test::FakeMac refused;
  refused.runner.on({"osascript"}, test::failed("0:43: execution error: No user interaction allowed. (-1713)"));
  steps = run_admin_batch(refused.ctx(), {{"a", "A", "true"}}, AdminPurpose::restore);
  EXPECT_FALSE(steps[0].detail_code.has_value());
  EXPECT_FALSE(any_prompt_cancelled(steps));
}

TEST(AdminPrompt, AnUndoSaysWhatItsBatchDoes) {
  struct Case {
    const char* language;
    UndoParts parts;
    const char* says;
  };
  const Case cases[] = {
      {"en", {true, false, false},
       "Korvel VPN Medic is undoing its last repair: it turns back on the background services it turned off when "
       "it stopped your VPNs. macOS needs your administrator password for this."},
      {"en", {false, true, false},
       "Korvel VPN Medic is undoing its last repair: it puts back the DNS rules it set aside. macOS needs your "
       "administrator password for this."},
      {"en", {true, true, true},
       "Korvel VPN Medic is undoing its last repair: it turns back on the background services it turned off when "
       "it stopped your VPNs, puts back the DNS rules it set aside and puts your network settings back. macOS needs "
       "your administrator password for this."},
      {"ru", {false, true, true},
       "Korvel VPN Medic отменяет последнее исправление: возвращает правила DNS, которые отложил и возвращает настройки "
       "сети. Для этого macOS нужен пароль администратора."},
      {"uk", {false, false, true},
       "Korvel VPN Medic скасовує останнє виправлення: повертає налаштування мережі. Для цього macOS потрібен пароль "
       "адміністратора."},
      {"zh", {true, true, false},
       "Korvel VPN Medic 正在撤销上次修复：重新开启停止 VPN 时关闭的后台服务，并放回先前移开的 DNS 规则。macOS "
       "需要您的管理员密码。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    EXPECT_EQ(c.says, admin_prompt(c.language, AdminPurpose::undo, c.parts));
  }
}

TEST(RunAdminBatch, ThePromptSaysWhatItIsForInTheChosenLanguage) {
  struct Case {
    const char* language;  // nullptr: no settings file yet
    AdminPurpose purpose;
    const char* says;
  };
  const Case cases[] = {
      {nullptr, AdminPurpose::restore, "Korvel VPN Medic восстанавливает сеть"},
      {"en", AdminPurpose::stop_all, "Korvel VPN Medic is stopping your VPNs and repairing your network."},
      {"uk", AdminPurpose::restore, "Korvel VPN Medic відновлює мережу"},
      {"zh", AdminPurpose::stop_all, "Korvel VPN Medic 正在停止 VPN 并修复网络"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language ? c.language : "none");
    test::FakeMac mac;
    if (c.language) {
      ASSERT_TRUE(set_language(mac.platform, c.language).has_value());
    }
    mac.runner.on({"osascript"}, test::accepted_prompt([](std::string_view) { return std::pair{0, std::string()}; }));
    run_admin_batch(mac.ctx(), {{"a", "A", "true"}}, c.purpose);
    const std::string script = mac.runner.calls().at(0).at(2);
    EXPECT_TRUE(contains(script, "\" with prompt \"" + std::string(c.says))) << script;
    EXPECT_TRUE(script.ends_with("\" with administrator privileges")) << script;
    EXPECT_EQ(root_applescript(test::admin_text(mac.runner.calls()[0]), admin_prompt(c.language ? c.language : "ru", c.purpose)),
              script);
  }
}

}  // namespace
}  // namespace medic
