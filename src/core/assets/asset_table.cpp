#include "core/assets/asset_table.h"

#include <array>
#include <string>

#include "core/assets/brotli_decode.h"
#include "core/fatal.h"
#include "url/percent_encoding.h"
#include "url/utf8.h"

namespace vexmor {
namespace {

// Steps 1 and 2 of the lookup: the request path as a relative key text.
std::string NormalizeRequestPath(std::string_view request_path) {
  std::string path = url::Utf8Sanitize(url::PercentDecode(request_path));
  if (path.ends_with('/')) path.pop_back();
  if (path.starts_with('/')) path.erase(0, 1);
  if (path.empty()) path = "index.html";
  return path;
}

// The media type served for a key, by its extension.
std::string_view MediaTypeFor(std::string_view key) {
  if (key.ends_with(".html")) return "text/html";
  return "application/octet-stream";
}

}  // namespace

std::optional<std::span<const std::uint8_t>> AssetTable::Stored(std::string_view key) const {
  for (const StoredAsset& asset : assets_) {
    if (asset.key == key) return asset.brotli_stream;
  }
  return std::nullopt;
}

std::optional<Asset> AssetTable::Lookup(std::string_view request_path) const {
  const std::string path = NormalizeRequestPath(request_path);
  const std::array<std::string, 4> candidates = {"/" + path, "/" + path + ".html",
                                                 "/" + path + "/index.html", "/index.html"};
  for (const std::string& key : candidates) {
    std::optional<std::span<const std::uint8_t>> stored = Stored(key);
    if (!stored) continue;
    // The build checked every stream against its source file, so a stream that
    // does not decode here means the binary itself is damaged.
    std::optional<std::string> body = DecompressBrotli(*stored);
    if (!body) Fatal("The stored asset " + key + " is not a valid Brotli stream");
    return Asset{std::move(*body), MediaTypeFor(key)};
  }
  return std::nullopt;
}

}  // namespace vexmor
