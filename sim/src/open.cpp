// open URL… | open PATH… | open -R PATH…: URLs always open; files must exist
// in the simulated Mac.
#include <sys/stat.h>

#include "core/text.h"
#include "sim.h"

namespace sim {
namespace {

// "scheme:" as URLs start: a letter, then letters, digits, "+", "-" or ".".
bool is_url(const std::string& text) {
  size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0) return false;
  for (size_t i = 0; i < colon; ++i) {
    char c = text[i];
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
    if (!letter && !(i > 0 && other)) return false;
  }
  return true;
}

}  // namespace

ToolOutput open_tool(Call& call) {
  auto items = call.args;
  bool reveal = !items.empty() && items[0] == "-R";
  if (reveal) items = items.subspan(1);
  if (items.empty()) return usage("open");
  const SimPaths paths = SimPaths::current();
  for (const std::string& item : items) {
    if (medic::starts_with(item, "-")) return usage("open");
    if (!reveal && is_url(item)) continue;
    struct stat info{};
    if (::stat(paths.real(item).c_str(), &info) != 0) return {"", "The file " + item + " does not exist.\n", 1};
  }
  return {};
}

}  // namespace sim
