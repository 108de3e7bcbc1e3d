#include "restore.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>

#include "fake_runner.h"
#include "core/paths.h"
#include "core/process.h"
#include "core/sha256.h"
#include "core/text.h"
#include "fixes.h"
#include "logger.h"
#include "printers.h"
#include "snapshot.h"
#include "support.h"

namespace medic {

namespace {

TEST(IsUtunName, UtunAndDigitsOnly) {
  for (const char* name : {"utun0", "utun7", "utun10", "utun123456"}) EXPECT_TRUE(is_utun_name(name)) << name;
  for (const char* name : {"utun", "utunx", "utun3;reboot", "utun 1", "utun1 ", "xutun1", "utun-1", "utun\u0663",
                           "Utun1", "utun1\n", ""}) {
    EXPECT_FALSE(is_utun_name(name)) << name;
  }
}

TEST(ApplyUtunFriendlyMessage, OnlyFailedUtunDestroysHeldByAVpn) {
  std::vector<RestoreStep> steps = {
      {"utun_destroy:utun4", "x", false, "ifconfig: SIOCIFDESTROY: Invalid argument"},
      {"utun_destroy:utun5", "x", false, "ifconfig: interface utun5 does not exist"},
      {"utun_destroy:utun6", "x", true, "Invalid argument"},
      {"route_a", "x", false, "Invalid argument"},
  };
  apply_utun_friendly_message(steps);
  EXPECT_TRUE(steps[0].detail.starts_with("интерфейс всё ещё удерживается работающим VPN-процессом"));
  EXPECT_EQ(Code::utun_held, steps[0].detail_code);
  EXPECT_EQ("ifconfig: interface utun5 does not exist", steps[1].detail);
  EXPECT_FALSE(steps[1].detail_code);
  EXPECT_EQ("Invalid argument", steps[2].detail);
  EXPECT_EQ("Invalid argument", steps[3].detail);
}

TEST(ApplyRouteGone, ARouteThatIsNotThereIsDone) {
  const std::string gone = "route: writing to routing socket: not in table\ndelete net 0.0.0.0/1: not in table";
  std::vector<RestoreStep> steps = {
      {"route_a", "x", false, gone},
      {"route6:::/1%utun9", "x", false, "route: writing to routing socket: not in table"},
      {"route_b", "x", false, "route: writing to routing socket: Operation not permitted"},
      {"route_b", "x", false, kAuthFailedPrefix.data() + std::string("not in table (-128)"), Code::prompt_cancelled},
      {"pf_flush", "x", false, "not in table"},
  };
  apply_route_gone(steps);
  // Done, with route's own words kept.
  EXPECT_TRUE(steps[0].ok);
  EXPECT_EQ(gone, steps[0].detail);
  EXPECT_EQ(Code::already_gone, steps[0].detail_code);
  EXPECT_TRUE(steps[1].ok);
  // Any other failure, a cancelled prompt, another job: as they were.
  EXPECT_FALSE(steps[2].ok);
  EXPECT_FALSE(steps[2].detail_code);
  EXPECT_FALSE(steps[3].ok);
  EXPECT_EQ(Code::prompt_cancelled, steps[3].detail_code);
  EXPECT_FALSE(steps[4].ok);
}

// A Mac with two services, two tunnels and a daemon, where every root job
// succeeds unless `root_job` says otherwise.
struct RestoreMac : test::FakeMac {
  explicit RestoreMac(std::function<std::pair<int, std::string>(std::string_view)> root_job =
                          [](std::string_view) { return std::pair{0, std::string()}; }) {
    runner.on({"networksetup", "-listallnetworkservices"},
              test::printed("An asterisk (*) denotes that a network service is disabled.\nWi-Fi\n*Thunderbolt Bridge\n"))
        .on({"networksetup"}, test::printed(""))
        .on({"dscacheutil"}, test::printed(""))
        .on({"ifconfig", "-l"}, test::printed("lo0 en0 utun0 utun4 utunx utun5 utun1;reboot\n"))
        // utun0 is macOS's own: a link-local address only.
        .on({"ifconfig"}, test::printed("lo0: flags=8049<UP,LOOPBACK,RUNNING,MULTICAST> mtu 16384\n"
                                        "\tinet 127.0.0.1 netmask 0xff000000\n"
                                        "utun0: flags=8051<UP,POINTOPOINT,RUNNING,MULTICAST> mtu 1380\n"
                                        "\tinet6 fe80::1c2d:3e4f:5a6b:7c8d%utun0 prefixlen 64 scopeid 0x10\n"
                                        "utun4: flags=8051<UP,POINTOPOINT,RUNNING,MULTICAST> mtu 1420\n"
                                        "\tinet6 fe80::aa%utun4 prefixlen 64 scopeid 0x14\n"
                                        "utun5: flags=8051<UP,POINTOPOINT,RUNNING,MULTICAST> mtu 1380\n"
                                        "\tinet 10.64.0.2 --> 10.64.0.1 netmask 0xffffffff\n"))
        .on({"netstat", "-rn", "-f", "inet6"},
            test::printed("Internet6:\n"
                          "Destination        Gateway            Flags    Netif Expire\n"
                          "default            fe80::%utun0       UGcIg    utun0\n"
                          "::/1               utun4              UScg     utun4\n"
                          "2000::/3           utun4              UScg     utun4\n"
                          "8000::/1           utun4              UScg     utun4\n"
                          "fc00::/7           fe80::1%en0        UGc        en0\n"))
        .on({"netstat"}, test::printed(""))
        .on({"ps", "-axo"}, test::printed("  812 /usr/local/bin/wireguard-go\n  900 /usr/local/bin/wireguard-go-helper\n"))
        .on({"osascript"}, test::accepted_prompt(std::move(root_job)))
        .on({"sh"}, test::printed(""));
  }
};

std::vector<std::string> ids(const std::vector<RestoreStep>& steps) {
  std::vector<std::string> out;
  for (const RestoreStep& s : steps) out.push_back(s.id);
  return out;
}

TEST(BuildRestoreAdminJobs, FromTheListingsInOrder) {
  RestoreMac mac;
  std::vector<AdminJob> jobs = build_restore_admin_jobs(mac.ctx(), "wireguard-go");
  std::vector<std::string> shells;
  for (const AdminJob& job : jobs) shells.push_back(job.shell);
  EXPECT_EQ((std::vector<std::string>{"killall -HUP mDNSResponder", "route -n delete -net 0.0.0.0/1",
                                      "route -n delete -net 128.0.0.0/1",
                                      "route -n delete -inet6 '::/1' -interface 'utun4'",
                                      "route -n delete -inet6 '8000::/1' -interface 'utun4'",
                                      "ifconfig 'utun0' destroy", "ifconfig 'utun4' destroy",
                                      "ifconfig 'utun5' destroy", "pfctl -F all", "pfctl -f /etc/pf.conf",
                                      "s=0; { " + guarded_kill_shell("812", "/usr/local/bin/wireguard-go", IfEnded::done) +
                                          " ; } || [ \"$?\" = 82 ] || s=1; [ \"$s\" = 0 ]"}),
            shells);
  EXPECT_EQ("route6:8000::/1%utun4", jobs[4].id);
  EXPECT_EQ("Завершение процесса «wireguard-go»", jobs.back().label);
  // Only macOS's own tunnel is left alone; utun4 looks like one but
  // carries the half-default routes.
  for (const AdminJob& job : jobs) EXPECT_EQ(job.id == "utun_destroy:utun0", job.left_alone.has_value()) << job.id;
  EXPECT_EQ((std::vector<test::Argv>{{"ifconfig", "-l"},
                                     {"ifconfig"},
                                     {"netstat", "-rn", "-f", "inet"},
                                     {"netstat", "-rn", "-f", "inet6"},
                                     {"ps", "-axo", "pid=,comm="}}),
            mac.runner.calls());

  // No name, or a blank one: no job.
  for (const std::optional<std::string>& name : {std::optional<std::string>(), std::optional<std::string>(" \t")}) {
    RestoreMac other;
    EXPECT_EQ("pf_reload", build_restore_admin_jobs(other.ctx(), name).back().id);
  }
}

TEST(RestoreNetwork, UserStepsAroundOneBatchAndOneRecord) {
  RestoreMac mac([](std::string_view shell) {
    if (shell.starts_with("route -n delete -net 0.0.0.0/1")) {
      return std::pair{1, std::string("delete net 0.0.0.0/1: not in table")};
    }
    if (shell == "ifconfig 'utun5' destroy") return std::pair{1, std::string("ifconfig: SIOCIFDESTROY: Invalid argument")};
    return std::pair{0, std::string()};
  });
  std::vector<RestoreStep> steps = restore_network(mac.ctx(), std::nullopt);
  // Root's record first in the batch, every time: an older record never
  // outlives the undo file it belonged to.
  EXPECT_EQ((std::vector<std::string>{"dns_reset", "dns_reset", "dns_flush", "undo_record", "mdns_restart", "route_a",
                                      "route_b", "route6:::/1%utun4", "route6:8000::/1%utun4", "utun_destroy:utun0",
                                      "utun_destroy:utun4", "utun_destroy:utun5", "pf_flush", "pf_reload",
                                      "proxy_reset", "proxy_reset"}),
            ids(steps));
  // macOS's own tunnel succeeds without reaching the administrator shell.
  EXPECT_TRUE(steps[9].ok);
  EXPECT_TRUE(steps[9].detail.starts_with("оставлен как есть")) << steps[9].detail;
  EXPECT_FALSE(contains(test::admin_text(mac.runner.calls_of("osascript").front()), "utun0"));
  EXPECT_EQ((RestoreStep{"dns_reset", "Сброс DNS на автоматический (Thunderbolt Bridge)", true, "ok", std::nullopt,
                         "Thunderbolt Bridge"}),
            steps[1]);
  // A route that was not there is gone, as wanted: done, in route's own words.
  EXPECT_EQ((RestoreStep{"route_a", "Удаление маршрута 0.0.0.0/1", true, "delete net 0.0.0.0/1: not in table",
                         Code::already_gone}),
            steps[5]);
  EXPECT_TRUE(steps[11].detail.starts_with("интерфейс всё ещё удерживается")) << steps[11].detail;
  EXPECT_EQ(1u, mac.runner.calls_of("osascript").size());
  EXPECT_EQ((test::Argv{"sh", "-c",
                        "networksetup -setwebproxystate 'Wi-Fi' off; networksetup -setsecurewebproxystate 'Wi-Fi' off; "
                        "networksetup -setsocksfirewallproxystate 'Wi-Fi' off; networksetup -setautoproxystate 'Wi-Fi' "
                        "off; networksetup -setproxyautodiscovery 'Wi-Fi' off; networksetup -setproxybypassdomains "
                        "'Wi-Fi' Empty"}),
            mac.runner.calls_of("sh").front());
  // The one record lists every step without its label.
  Json record = parse_json(read_file(action_log_path(mac.platform).value()).value()).value();
  EXPECT_EQ("restore", record["action"]);
  EXPECT_EQ(steps.size(), record["detail"]["steps"].size());
  EXPECT_EQ(R"({"detail":"delete net 0.0.0.0/1: not in table","detail_code":"already_gone","id":"route_a","ok":true})",
            to_text(record["detail"]["steps"][5]));
  EXPECT_EQ("2025-03-05T14:07:09+00:00", record["ts"]);
}

TEST(RestoreNetwork, ACancelledPromptFailsOnlyTheRootSteps) {
  RestoreMac mac;
  mac.runner = test::FakeRunner();
  mac.runner.on({"networksetup", "-listallnetworkservices"}, test::printed("header\nWi-Fi\n"))
      .on({"osascript"}, test::cancelled_prompt())
      .on({}, test::printed(""));
  for (const RestoreStep& s : restore_network(mac.ctx(), "nothing-runs-this")) {
    const bool root = s.id != "dns_reset" && s.id != "dns_flush" && s.id != "proxy_reset";
    EXPECT_EQ(!root, s.ok) << s.id;
    if (root && s.id != "kill_daemon") {
      EXPECT_EQ("admin authorization failed/cancelled: 0:43: execution error: User canceled. (-128)", s.detail);
      EXPECT_EQ(Code::prompt_cancelled, s.detail_code) << s.id;
    }
  }
  Json record = parse_json(read_file(action_log_path(mac.platform).value()).value()).value();
  EXPECT_EQ(true, record["detail"]["cancelled"]);
}

std::vector<std::string> plan_ids(const Json& plan) {
  std::vector<std::string> out;
  for (const Json& entry : plan) out.push_back(entry["id"]);
  return out;
}

const Json* plan_entry(const Json& plan, std::string_view id) {
  for (const Json& entry : plan) {
    if (entry["id"] == id) return &entry;
  }
  return nullptr;
}

TEST(PlanRestore, TheRestoresStepsInItsOrderWithoutRunningAnything) {
  RestoreMac mac;
  Json plan = plan_json(make_restore_plan(mac.ctx(), "wireguard-go", false));
  EXPECT_TRUE(mac.runner.calls_of("osascript").empty());
  EXPECT_TRUE(mac.runner.calls_of("sh").empty());
  EXPECT_TRUE(mac.runner.calls_of("dscacheutil").empty());
  for (const test::Argv& call : mac.runner.calls_of("networksetup")) EXPECT_TRUE(call[1].starts_with("-list")) << call[1];

  EXPECT_EQ(plan_ids(plan), ids(restore_network(mac.ctx(), "wireguard-go")));
  EXPECT_EQ(Json({{"id", "dns_reset"}, {"label", "Сброс DNS на автоматический (Wi-Fi)"}, {"as_root", false},
                  {"target", "Wi-Fi"}}),
            plan[0]);
  EXPECT_EQ(true, (*plan_entry(plan, "utun_destroy:utun4"))["as_root"]);
  EXPECT_EQ(true, (*plan_entry(plan, "kill_daemon"))["as_root"]);
  EXPECT_EQ("wireguard-go", (*plan_entry(plan, "kill_daemon")).value("target", ""));
  const Json& own = *plan_entry(plan, "utun_destroy:utun0");
  EXPECT_EQ(false, own["as_root"]);
  EXPECT_TRUE(own["left_alone"].get<std::string>().starts_with("оставлен как есть")) << own;
  EXPECT_EQ("system_tunnel", own["left_alone_code"]);
  // The IPv4 pair is deleted either way; the window counts only what is there.
  EXPECT_EQ(false, (*plan_entry(plan, "route_a"))["found"]);
  EXPECT_EQ(true, (*plan_entry(plan, "route6:::/1%utun4"))["found"]);
  EXPECT_EQ(nullptr, plan_entry(plan, "restore_point_vpn"));
}

TEST(PlanRestore, ToARestorePointWithTheUsersSettings) {
  RestoreMac mac;
  ServiceSettings wifi;
  wifi.service = "Wi-Fi";
  wifi.dns_servers = {"1.1.1.1"};
  NetworkSnapshot point;
  point.taken_at = "2025-03-01T10:00:00+00:00";
  point.state.utun_interfaces = {"utun0", "utun5"};
  point.state.suspicious_routes = {"0/1 10.64.0.1 UGScg utun5"};
  point.settings = std::vector<ServiceSettings>{wifi};
  const std::string path = snapshot_path(mac.platform).value();
  ASSERT_TRUE(make_dirs(path.substr(0, path.rfind('/'))));
  ASSERT_TRUE(replace_file_atomically(path, to_text(point.to_json())));

  Json plan = plan_json(make_restore_plan(mac.ctx(), std::nullopt, true));
  const std::vector<std::string> planned = plan_ids(plan);
  EXPECT_EQ((std::vector<std::string>{"restore_point_vpn", "dns_restore", "dns_reset", "dns_flush"}),
            std::vector<std::string>(planned.begin(), planned.begin() + 4));
  EXPECT_EQ("Wi-Fi", plan[1]["target"]);
  EXPECT_EQ("Thunderbolt Bridge", plan[2]["target"]);
  EXPECT_EQ("in_restore_point", (*plan_entry(plan, "utun_destroy:utun5"))["left_alone_code"]);
  EXPECT_EQ(true, (*plan_entry(plan, "utun_destroy:utun4"))["as_root"]);
  EXPECT_EQ("proxy_restore", plan[plan.size() - 2]["id"]);
  EXPECT_EQ("proxy_reset", plan.back()["id"]);

  // The saved DNS goes back as the user; the tunnel stays out of the batch.
  std::vector<RestoreStep> steps = restore_network(mac.ctx(), std::nullopt, true);
  EXPECT_EQ(std::vector<std::string>(planned.begin() + 1, planned.end()), ids(steps));
  EXPECT_EQ(dns_restore_shell(wifi), mac.runner.calls_of("sh").front().back());
  EXPECT_FALSE(contains(test::admin_text(mac.runner.calls_of("osascript").front()), "utun5"));

  // A restore point from before settings were kept: the plain restore.
  point.settings.reset();
  ASSERT_TRUE(replace_file_atomically(path, to_text(point.to_json())));
  Json plain = plan_json(make_restore_plan(mac.ctx(), std::nullopt, true));
  EXPECT_EQ("dns_reset", plain[0]["id"]);
  EXPECT_EQ(plan_ids(plan_json(make_restore_plan(mac.ctx(), std::nullopt, false))), plan_ids(plain));
}

}  // namespace
}  // namespace medic

namespace medic {
namespace {

void put(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Root's move of a resolver file, run on a real folder: it moves only the
// file the plan read, only while root's record names it, and says when the
// file went by itself.
struct MoveCase {
  const char* name;
  std::function<void(const std::string& folder, const std::string& file)> arrange;
  bool record_names_it;
  bool ok;
  const char* said;  // the start of what the job printed
  bool moved;        // a move makes root's backup folder, root's: only root can
};

const std::string kRuleBytes = "# Added by tailscaled\nsearch example.ts.net\n";

const MoveCase kMoves[] = {
    {"the file read", [](const std::string&, const std::string&) {}, true, true, "ok", true},
    {"changed since", [](const std::string&, const std::string& f) { put(f, "nameserver 10.0.0.1\n"); }, true,
     false, "refused as administrator", false},
    {"a link now",
     [](const std::string& folder, const std::string& f) {
       put(folder + "/real", kRuleBytes);
       ::unlink(f.c_str());
       ASSERT_EQ(0, ::symlink((folder + "/real").c_str(), f.c_str()));
     },
     true, false, "refused as administrator", false},
    {"no record of it", [](const std::string&, const std::string&) {}, false, false, "refused as administrator", false},
    {"gone by itself", [](const std::string&, const std::string& f) { ::unlink(f.c_str()); }, true, true,
     "already gone", false},
};

// Root's text run on a real folder, as root would run it.
void check_move(const MoveCase& c) {
  SCOPED_TRACE(c.name);
  const std::string digest = sha256_hex(kRuleBytes);
  test::TempDir dir;
  char resolved[PATH_MAX];
  ASSERT_NE(nullptr, ::realpath(dir.path().c_str(), resolved));
  const std::string folder = std::string(resolved) + "/resolver", file = folder + "/search.tailscale";
  ASSERT_TRUE(make_dirs(folder));
  put(file, kRuleBytes);
  const std::string record = std::string(resolved) + "/record.json";
  put(record, c.record_names_it ? "{\"digest\":\"" + digest + "\"}" : "{}");
  c.arrange(folder, file);
  const RootResolverFile moved{"search.tailscale", std::string(resolved) + "/backup/search.tailscale.x", digest};
  RunResult r = run({"sh", {"-c", "{ " + move_resolver_shell(folder, moved, record) + " ; } 2>&1"}});
  EXPECT_EQ(c.ok, r.succeeded()) << r.out;
  EXPECT_TRUE(starts_with(decode_utf8(r.out), c.said) || (std::string(c.said) == "ok" && r.out.empty())) << r.out;
  EXPECT_EQ(c.moved, is_regular_file(moved.backup));
  if (c.moved) {
    EXPECT_FALSE(is_regular_file(file));
  }
}

TEST(MoveResolverShell, OnlyTheCheckedFileWhileTheRecordNamesIt) {
  for (const MoveCase& c : kMoves) {
    if (!c.moved) check_move(c);
  }
}

TEST(MoveResolverShell, AsRootTheCheckedFileGoesIntoRootsFolder) {
  if (::geteuid() != 0) GTEST_SKIP() << "runs as root only: the move makes a folder owned by root";
  for (const MoveCase& c : kMoves) {
    if (c.moved) check_move(c);
  }
}

}  // namespace
}  // namespace medic
