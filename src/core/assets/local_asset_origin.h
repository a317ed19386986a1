// The shell's local asset origin, vexmor://app.localhost/: which requests it
// answers, and with what.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/assets/asset_table.h"

namespace vexmor {

// A request for `uri` on the local asset scheme. Its host must be
// LocalAssetHost; then the asset table answers its path (every path finds the
// local page). Any other URL, or a path the table does not answer: nullopt.
std::optional<Asset> AnswerLocalAssetRequest(const AssetTable& assets, std::string_view uri);

// The URL of `path` (which starts with "/") on the local asset origin.
std::string LocalAssetUrl(std::string_view path);

}  // namespace vexmor
