// codesign -dv PATH: every existing program and .app bundle is signed, but
// the "unsigned_programs" (as the simulated Mac names them: "/usr/local/bin/x",
// "~/x"). What codesign -d displays goes to standard error.
#include <sys/stat.h>

#include "core/text.h"
#include "sim.h"

namespace sim {
namespace {

bool is_unsigned(Json& state, const std::string& real) {
  const std::string name = SimPaths::current().simulated(real);
  for (const Json& listed : list_of(state, "unsigned_programs")) {
    if (listed.is_string() && (listed == name || listed == real)) return true;
  }
  return false;
}

}  // namespace

ToolOutput codesign(Call& call) {
  const auto& a = call.args;
  if (!(a.size() == 2 && a[0] == "-dv")) return usage("codesign");
  const std::string& path = a[1];
  const std::string real = SimPaths::current().real(path);
  struct stat info;
  if (::stat(real.c_str(), &info) != 0) return {"", path + ": No such file or directory\n", 1};
  bool bundle = S_ISDIR(info.st_mode) && medic::ends_with(path, ".app");
  if (S_ISDIR(info.st_mode) && !bundle) return {"", path + ": bundle format unrecognized, invalid, or unsuitable\n", 1};
  if (is_unsigned(call.state, real)) return {"", path + ": code object is not signed at all\n", 1};
  std::string identifier(medic::last_path_piece(path));
  if (bundle) identifier = "com.example." + identifier.substr(0, identifier.size() - 4);
  return {"",
          "Executable=" + path + "\nIdentifier=" + identifier + "\nFormat=Mach-O universal (x86_64 arm64)\n"
          "CodeDirectory v=20500 size=1786 flags=0x10000(runtime) hashes=45+7 location=embedded\n"
          "Signature size=8986\nTimestamp=3 Mar 2025 at 10:12:44\nInfo.plist=not bound\nTeamIdentifier=327YA3JNGT\n"
          "Runtime Version=14.2.0\nSealed Resources=none\nInternal requirements count=1 size=212\n",
          0};
}

}  // namespace sim
