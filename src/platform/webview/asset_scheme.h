// The local asset origin vexmor://app.localhost/ as a URI scheme of the web
// context: every path on its host is answered from the asset table.
#pragma once

#include <webkit2/webkit2.h>

#include "core/assets/asset_table.h"

namespace vexmor::platform {

// Registers the "vexmor" scheme with `context`. `assets` must outlive it.
void RegisterAssetScheme(WebKitWebContext* context, const AssetTable& assets);

}  // namespace vexmor::platform
