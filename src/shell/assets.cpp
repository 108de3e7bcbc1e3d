#include "shell/assets.h"

#include <zlib.h>

namespace medic {

Result<std::string> inflate_gzip(std::span<const unsigned char> gzipped, std::size_t size) {
  std::string out(size, '\0');
  z_stream z{};
  if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return Failure{"cannot start zlib"};
  z.next_in = const_cast<Bytef*>(gzipped.data());
  z.avail_in = static_cast<uInt>(gzipped.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  int status = inflate(&z, Z_FINISH);
  std::size_t produced = z.total_out;
  inflateEnd(&z);
  if (status != Z_STREAM_END || produced != size) {
    return Failure{"embedded file is damaged (zlib status " + std::to_string(status) + ")"};
  }
  return out;
}

ServedFile serve_asset(AssetTable table, std::string_view path) {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) path = "index.html";
  for (const Asset& asset : table) {
    if (asset.path != path) continue;
    Result<std::string> body = inflate_gzip({asset.gzipped, asset.gzipped_size}, asset.size);
    if (!body) return {404, "text/plain", body.error()};
    return {200, std::string(asset.mime), std::move(*body)};
  }
  return {404, "text/plain", "not found"};
}

}  // namespace medic
