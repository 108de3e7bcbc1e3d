#include "fix_catalogue.h"

#include <sys/stat.h>

#include "core/text.h"
#include "vpn_clients.h"
#include "internet.h"
#include "logger.h"

namespace medic {
namespace {

constexpr std::string_view kSettingsUrlPrefix = "x-apple.systempreferences:";
constexpr std::string_view kFirewallTool = "/usr/libexec/ApplicationFirewall/socketfilterfw";

using Arg = std::optional<std::string>;

// What a fix is given: its argument, and for kill_pid the program the
// window showed running under the pid.
struct FixArgs {
  Arg arg;
  Arg program;
};

FixResult refused(std::string_view message) { return {false, std::string(message)}; }

bool present(const Arg& arg) { return arg && !arg->empty(); }

FixResult reveal(const Context& ctx, const FixArgs& args) {
  const Arg& path = args.arg;
  if (!present(path)) return refused("no path");
  // A path that begins with "-" would be read as an option; "./" keeps it a path.
  return run_capture(ctx, "open", {"-R", path->front() == '-' ? "./" + *path : *path},
                     ctx.platform.repair_timeout);
}

// As the user first; administrator rights only for a process of another
// user, and then only while it still runs what it ran when asked.
FixResult kill_pid(const Context& ctx, const FixArgs& args) {
  std::optional<std::string> pid = sanitize_pid(args.arg.value_or(""), ctx.platform.own_pid);
  if (!pid) return refused("invalid pid");
  const Arg program = present(args.program) ? args.program : std::nullopt;
  UserKill kill = kill_as_user(ctx, *pid, program);
  if (kill.outcome != UserKill::Outcome::not_permitted) return kill.result;
  if (!kill.command) return refused("no such process");
  return osascript_admin(ctx, guarded_kill_shell(*pid, *kill.command), AdminPurpose::fix, Statuses::own);
}

FixResult open_web(const Context& ctx, const FixArgs& args) {
  const Arg& url = args.arg;
  if (!url || !is_site_url(*url, ctx.platform.site_base_url)) return refused("url not allowed");
  return run_capture(ctx, "open", {*url}, ctx.platform.repair_timeout);
}

// The internet check's own page, whatever the argument: a Wi-Fi login page
// that stopped the check shows itself to the browser there.
FixResult open_check_page(const Context& ctx, const FixArgs&) {
  return run_capture(ctx, "open", {check_page_url(ctx.platform)}, ctx.platform.repair_timeout);
}

FixResult flush_dns(const Context& ctx, const FixArgs&) {
  return osascript_admin(ctx, tool_path("dscacheutil") + " -flushcache; " + tool_path("killall") +
                         " -HUP mDNSResponder", AdminPurpose::fix);
}

FixResult firewall_on(const Context& ctx, const FixArgs&) {
  // On a Mac the constant path goes in bare; a simulated system root comes
  // from the environment, so it is quoted.
  std::string path = ctx.platform.system_path(kFirewallTool);
  std::string tool = path == kFirewallTool ? path : shell_single_quote(path);
  return osascript_admin(ctx, tool + " --setglobalstate on", AdminPurpose::fix);
}

FixResult gatekeeper_on(const Context& ctx, const FixArgs&) {
  return osascript_admin(ctx, tool_path("spctl") + " --master-enable", AdminPurpose::fix);
}

// A daemon only as root and only when it is one the program has checked
// itself; anything else in the user's own domain, as the user.
FixResult disable_agent(const Context& ctx, const FixArgs& args) {
  std::string path = args.arg.value_or("");
  if (!names_a_daemon(path)) return bootout_or_disable(ctx, user_domain(), path, false);
  Result<std::string> checked = checked_daemon_plist(ctx.platform, path);
  if (!checked) return refused(checked.error());
  return bootout_or_disable(ctx, "system", *checked, true);
}

FixResult open_settings(const Context& ctx, const FixArgs& args) {
  const Arg& url = args.arg;
  if (!url || !starts_with(*url, kSettingsUrlPrefix)) return refused("url not allowed");
  return run_capture(ctx, "open", {*url}, ctx.platform.repair_timeout);
}

// The app a VPN's maker names for its own clean-up, by the catalogue's
// name: only its documented .app, and only when it is there.
FixResult open_vpn_app(const Context& ctx, const FixArgs& args) {
  if (!present(args.arg)) return refused("no app");
  for (const VpnClient& client : vpn_catalogue().clients) {
    if (client.name != *args.arg) continue;
    for (const OwnCleanup& o : client.own_cleanup) {
      if (o.kind != "app") continue;
      const std::string path = ctx.platform.system_path(o.path);
      struct stat info{};
      if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        return run_capture(ctx, "open", {path}, ctx.platform.repair_timeout);
      }
    }
    return refused("the app is not on this Mac");
  }
  return refused("not an app of the catalogue");
}

// As the user first; administrator rights only for a service macOS lists
// now, so a service that is gone costs no password prompt.
FixResult disconnect_vpn(const Context& ctx, const FixArgs& args) {
  const Arg& service_id = args.arg;
  if (!present(service_id)) return refused("no service id");
  if (!service_id_ok(*service_id)) return refused("invalid service id");
  FixResult as_user = run_capture(ctx, "scutil", {"--nc", "stop", *service_id}, ctx.platform.repair_timeout);
  if (as_user.ok) return as_user;
  std::optional<bool> listed = service_listed(ctx, *service_id);
  if (!listed) return as_user;
  if (!*listed) return {true, std::string(kServiceGone), Code::already_gone};
  return osascript_admin(ctx, tool_path("scutil") + " --nc stop " + shell_single_quote(*service_id), AdminPurpose::fix);
}

struct Fix {
  std::string_view id;
  FixResult (*run)(const Context&, const FixArgs&);
};

constexpr Fix kCatalogue[] = {
    {"reveal", reveal},
    {"kill_pid", kill_pid},
    {"open_web", open_web},
    {"open_check_page", open_check_page},
    {"flush_dns", flush_dns},
    {"firewall_on", firewall_on},
    {"gatekeeper_on", gatekeeper_on},
    {"disable_agent", disable_agent},
    {"open_settings", open_settings},
    {"disconnect_vpn", disconnect_vpn},
    {"open_vpn_app", open_vpn_app},
};

}  // namespace

bool is_site_url(std::string_view url, std::string_view base_url) {
  if (base_url.empty() || !starts_with(url, base_url)) return false;
  std::string_view rest = url.substr(base_url.size());
  return rest.empty() || rest[0] == '/' || rest[0] == '?' || rest[0] == '#';
}

FixResult apply_fix(const Context& ctx, std::string_view fix_id, const Arg& arg, const Arg& program) {
  FixResult result = refused("unknown fix");
  for (const Fix& fix : kCatalogue) {
    if (fix.id == fix_id) {
      result = fix.run(ctx, {arg, program});
      break;
    }
  }
  Json detail = Json::object();
  detail["arg"] = or_null(arg);
  detail["detail"] = result.detail;
  detail["fix"] = fix_id;
  detail["ok"] = result.ok;
  append(ctx, "fix", "apply", detail);
  return result;
}

}  // namespace medic
