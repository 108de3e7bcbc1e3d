// The web document embedded in the program: the files Vite built into
// ui/dist, gzip-compressed at build time (the table is generated into the
// build folder), and the page-side bridge script. Shared by every shell.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "core/result.h"

namespace medic {

struct Asset {
  std::string_view path;        // relative to the document root: "index.html", "assets/…"
  std::string_view mime;        // "text/html", "text/javascript", …
  const unsigned char* gzipped;
  std::size_t gzipped_size;
  std::size_t size;             // once decompressed
};

using AssetTable = std::span<const Asset>;

// Defined in the generated file.
AssetTable embedded_assets();
std::string_view bridge_script();  // bridge.js, as it is

// What the shell hands the web view for one request of its own scheme.
struct ServedFile {
  int status = 404;  // 200 or 404
  std::string mime;  // "text/plain" for a 404
  std::string body;  // decompressed bytes
};

// The file at `path` ("/index.html", "/assets/…"; "/" means index.html), or
// a 404 for any path the table does not hold. A file that does not inflate
// (a broken build) is served as a 404 too, with the reason as its body.
ServedFile serve_asset(AssetTable table, std::string_view path);

// The gzip stream inflated; `size` is the expected length.
Result<std::string> inflate_gzip(std::span<const unsigned char> gzipped, std::size_t size);

}  // namespace medic
