// The local web assets the shell carries with it: every file of www/, stored
// only as a Brotli stream compiled into the binary and decompressed anew for
// each request.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vexmor {

// One file of www/: its key ("/" and the path below www/) and its content as a
// Brotli stream.
struct StoredAsset {
  std::string_view key;
  std::span<const std::uint8_t> brotli_stream;
};

// The content-security-policy hashes of one HTML document.
struct DocumentCspHashes {
  std::string_view key;
  std::span<const std::string_view> hashes;
};

// A served asset: the decompressed document and its media type.
struct Asset {
  std::string body;
  std::string_view media_type;
};

class AssetTable {
 public:
  // The CSP hash spans are carried only because the application context
  // carries them: empty, as the shell sets no content security policy.
  constexpr AssetTable(std::span<const StoredAsset> assets,
                       std::span<const std::string_view> global_csp_hashes,
                       std::span<const DocumentCspHashes> html_csp_hashes)
      : assets_(assets), global_csp_hashes_(global_csp_hashes), html_csp_hashes_(html_csp_hashes) {}

  // The stored Brotli stream under exactly this key.
  std::optional<std::span<const std::uint8_t>> Stored(std::string_view key) const;

  // Answers a request path of the local asset origin:
  //   1. percent-decode it; bytes that are not UTF-8 become U+FFFD;
  //   2. remove one trailing "/", then one leading "/"; empty becomes "index.html";
  //   3. try the keys "/" + path, "/" + path + ".html", "/" + path + "/index.html"
  //      and "/index.html", in that order;
  //   4. decompress the first one found.
  // nullopt when no key is found.
  std::optional<Asset> Lookup(std::string_view request_path) const;

  std::span<const std::string_view> global_csp_hashes() const { return global_csp_hashes_; }
  std::span<const DocumentCspHashes> html_csp_hashes() const { return html_csp_hashes_; }

 private:
  std::span<const StoredAsset> assets_;
  std::span<const std::string_view> global_csp_hashes_;
  std::span<const DocumentCspHashes> html_csp_hashes_;
};

// The table built from www/ when the program was built (a generated source).
const AssetTable& EmbeddedAssetTable();

}  // namespace vexmor
