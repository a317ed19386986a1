// The web engine's profile: a persistent data manager under the XDG data and
// cache directories joined with the identifier, cookies in SQLite, the web
// process sandbox on.
#pragma once

#include <webkit2/webkit2.h>

namespace vexmor::platform {

// A new web context; the caller owns the reference.
WebKitWebContext* MakeWebContext();

}  // namespace vexmor::platform
