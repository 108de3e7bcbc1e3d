// ps's printed answers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/json.h"

namespace medic {

// `ps -Ao pid=,comm=`: one "PID path" line.
struct ProcessRow {
  std::string pid;
  std::string program;  // the executable's file name ("wireguard-go")
  std::string path;     // the whole path as ps printed it
  // The outermost "X.app" on the path without ".app" (at most 60
  // characters), when it differs from the program's name.
  std::optional<std::string> app;
  Json to_json() const;  // keys pid, program, path, app (null without one)
  bool operator==(const ProcessRow&) const = default;
};
std::optional<ProcessRow> read_pid_comm_line(std::string_view line);

// `ps aux`: the program of a command line, whose path and arguments are
// joined with single spaces. The path ends at the first space followed by
// "-" or "/"; inside a bundle a name may hold spaces ("Google Chrome Helper
// (Renderer)"), elsewhere it ends at the first space ("wireguard-go utun4").
struct ProgramName {
  std::string name;                // the last piece of the path, at most 60 characters
  std::optional<std::string> app;  // the outermost "X.app" without ".app", when it differs from the name
};
ProgramName read_program_name(std::string_view command);

// One row of a top-process table, copied from `ps aux` as printed.
struct ProcessInfo {
  std::string pid;      // column 2
  std::string cpu;      // column 3, e.g. "12.3"
  std::string mem;      // column 4
  std::string command;  // columns 11 to the end, joined with single spaces
  // The program the command runs, for the window to name (read_program_name).
  std::string program;
  std::optional<std::string> app;

  Json to_json() const;
  bool operator==(const ProcessInfo&) const = default;
};

// The rows of `ps aux` after its header line; lines with fewer than 11
// columns are skipped.
std::vector<ProcessInfo> parse_ps_aux(std::string_view ps_aux);

}  // namespace medic
