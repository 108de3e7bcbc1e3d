// What every command body works with: where the system is, how tools are
// run, and what time it is. Built once at start-up by the front end (the
// window or the CLI); tests build one with a recording runner and a fixed
// clock.
#pragma once

#include "core/clock.h"
#include "core/platform.h"
#include "core/process.h"

namespace medic {

struct Context {
  const Platform& platform;
  ToolRunner& runner;
  const Clock& clock;
};

}  // namespace medic
