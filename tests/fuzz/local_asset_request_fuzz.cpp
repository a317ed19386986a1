// Any URI a page can send to the local asset scheme: the answer never
// crashes, and every request on the local host is answered with the whole
// local page, as text/html, while every other URI gets nothing.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "core/assets/asset_table.h"
#include "core/assets/brotli_decode.h"
#include "core/assets/local_asset_origin.h"
#include "core/settings.h"
#include "url/url.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vexmor;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  static const std::string page = *DecompressBrotli(*EmbeddedAssetTable().Stored("/index.html"));

  // The path on its own, as the lookup gets it: every path finds the page.
  std::optional<Asset> by_path = EmbeddedAssetTable().Lookup(input);
  Check(by_path && by_path->body == page && by_path->media_type == "text/html");

  // A whole URI: answered exactly when it is on the local asset host.
  std::optional<Asset> by_uri = AnswerLocalAssetRequest(EmbeddedAssetTable(), input);
  std::optional<url::Url> url = url::Url::Parse(input);
  const bool local =
      url && url->scheme() == LocalAssetScheme && url->SerializedHost() == LocalAssetHost;
  Check(by_uri.has_value() == local);
  if (by_uri) Check(by_uri->body == page);
  return 0;
}
