/*
 * Admits a request by its parsed scheme and host before the asset table sees the path, and builds
 * URLs of the same origin.
 */
#include "core/assets/local_asset_origin.h"

#include "core/settings.h"
#include "url/url.h"

namespace vexmor {

std::optional<Asset> AnswerLocalAssetRequest(const AssetTable& assets, std::string_view uri) {
  std::optional<url::Url> url = url::Url::Parse(uri);
  if (!url || url->scheme() != LocalAssetScheme || url->SerializedHost() != LocalAssetHost) {
    return std::nullopt;
  }
  // Lookup percent-decodes the path itself; decoding here too would do it twice.
  return assets.Lookup(url->SerializedPath());
}

std::string LocalAssetUrl(std::string_view path) {
  return std::string(LocalAssetScheme) + "://" + std::string(LocalAssetHost) + std::string(path);
}

}  // namespace vexmor
