// MEDIC_SIM_FAULT=hang|signal|flood|badbytes|cut (sim/README.md) makes the
// fakes misbehave once their work is done, for the fault tests;
// MEDIC_SIM_FAULT_TOOLS=a,b limits it to those tools.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/text.h"
#include "sim.h"

namespace sim {
namespace {

bool ends_line(char c) { return c == '\n' || c == '\r'; }

void write_out(const std::string& text, FILE* to) {
  std::fwrite(text.data(), 1, text.size(), to);
  std::fflush(to);
}

}  // namespace

int finish(const std::string& name, ToolOutput output) {
  const char* kind = std::getenv("MEDIC_SIM_FAULT");
  const char* only = std::getenv("MEDIC_SIM_FAULT_TOOLS");
  const bool faulty = kind && *kind && (!only || !*only || medic::contains("," + std::string(only) + ",", "," + name + ","));
  const std::string fault = faulty ? kind : "";
  if (fault == "badbytes") {
    // An invalid byte at every line start, a cut multi-byte sequence at the end.
    std::string bad = "\xff";
    for (char c : output.out) bad += ends_line(c) ? std::string(1, c) + '\xfe' : std::string(1, c);
    output.out = bad + "\xe2\x82";
  } else if (fault == "cut") {
    // The first half of the lines, and success.
    size_t keep = std::count_if(output.out.begin(), output.out.end(), ends_line) / 2, seen = 0, at = 0;
    while (at < output.out.size() && seen < keep) seen += ends_line(output.out[at++]);
    output.out.resize(at);
    output.exit = 0;
  }
  write_out(output.out, stdout);
  write_out(output.err, stderr);
  if (fault == "flood") {
    const std::string line = std::string(1024 * 1024 - 1, 'x') + '\n';
    for (int i = 0; i < 10; ++i) write_out(line, stdout);
  } else if (fault == "signal") {
    ::kill(::getpid(), SIGKILL);
  } else if (fault == "hang") {
    for (;;) ::pause();
  }
  return output.exit;
}

}  // namespace sim
