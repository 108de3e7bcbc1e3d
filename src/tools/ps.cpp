#include "tools/ps.h"

#include "core/text.h"

namespace medic {

Json ProcessRow::to_json() const {
  Json out = Json::object();
  out["pid"] = pid;
  out["program"] = program;
  out["path"] = path;
  out["app"] = or_null(app);
  return out;
}

namespace {

// At most 60 characters (code points), then "…".
std::string cut60(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
    if (++count == 61) return std::string(text.substr(0, i)) + "…";
  }
  return std::string(text);
}

bool bundle_piece(std::string_view piece) {
  for (std::string_view suffix : {".app", ".framework", ".bundle", ".appex", ".xpc"}) {
    if (ends_with(piece, suffix)) return true;
  }
  return false;
}

// The first "X.app" piece of the path, cut to 60 characters, unless it is
// the program itself (ASCII case ignored).
std::optional<std::string> outermost_app(std::string_view path, std::string_view name) {
  for (size_t start = 0; start < path.size();) {
    const size_t slash = path.find('/', start);
    const std::string_view piece = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (ends_with(piece, ".app")) {
      std::string app = cut60(piece.substr(0, piece.size() - 4));
      if (ascii_lower(app) == ascii_lower(cut60(name))) return std::nullopt;
      return app;
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ProcessRow> read_pid_comm_line(std::string_view line) {
  std::optional<SpaceSplit> parts = split_first_space(trim(line));
  if (!parts || parts->before.empty()) return std::nullopt;
  for (char c : parts->before) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  std::string path(trim(parts->after));
  if (path.empty()) return std::nullopt;
  ProcessRow row{std::string(parts->before), std::string(last_path_piece(path)), path, std::nullopt};
  row.app = outermost_app(row.path, row.program);
  return row;
}

ProgramName read_program_name(std::string_view command) {
  // The path ends where an option ("-…") or another path ("/…") begins.
  size_t cut = std::string_view::npos;
  for (size_t i = 0; i + 1 < command.size(); ++i) {
    if (command[i] == ' ' && (command[i + 1] == '-' || command[i + 1] == '/')) {
      cut = i;
      break;
    }
  }
  std::string_view path = trim(command.substr(0, cut));
  std::vector<std::string_view> pieces;
  for (size_t start = 0; start <= path.size();) {
    size_t slash = path.find('/', start);
    std::string_view piece = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (!piece.empty()) pieces.push_back(piece);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  std::string_view last = pieces.empty() ? path : pieces.back();
  bool in_bundle = false;
  for (size_t i = 0; i + 1 < pieces.size(); ++i) in_bundle = in_bundle || bundle_piece(pieces[i]);
  if (!in_bundle) last = last.substr(0, last.find(' '));
  ProgramName out{cut60(last), std::nullopt};
  out.app = outermost_app(path, out.name);
  return out;
}

Json ProcessInfo::to_json() const {
  Json out = Json::object();
  out["pid"] = pid;
  out["cpu"] = cpu;
  out["mem"] = mem;
  out["command"] = command;
  out["program"] = program;
  out["app"] = or_null(app);
  return out;
}

std::vector<ProcessInfo> parse_ps_aux(std::string_view ps_aux) {
  std::vector<ProcessInfo> rows;
  std::vector<std::string> lines = split_lines(ps_aux);
  for (size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string> columns = words(lines[i]);
    if (columns.size() < 11) continue;
    std::string command(columns[10]);
    for (size_t c = 11; c < columns.size(); ++c) command += " " + std::string(columns[c]);
    ProgramName program = read_program_name(command);
    rows.push_back({std::string(columns[1]), std::string(columns[2]), std::string(columns[3]), std::move(command),
                    std::move(program.name), std::move(program.app)});
  }
  return rows;
}

}  // namespace medic
