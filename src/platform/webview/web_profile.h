// The web engine's profile: a persistent data manager under the XDG data and
// cache directories joined with the identifier (made private beforehand by
// platform/private_profile.h), its cookies in memory for the shell to store,
// the web process sandbox on, memory given back under pressure and caches
// sized for one application.
#pragma once

#include <webkit2/webkit2.h>

#include "core/assets/asset_table.h"

namespace vexmor::platform {

// A new web context serving `assets` on the local asset scheme; the caller
// owns the reference, and `assets` must outlive it.
WebKitWebContext* MakeWebContext(const AssetTable& assets);

}  // namespace vexmor::platform
