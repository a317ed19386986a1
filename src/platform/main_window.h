// The start-up hook: resolves the service origin and opens the one window,
// labelled "main", on the service's start page. It loads the web view module
// (platform/web_view_module.h) and builds the window there; a module that
// cannot be loaded is its error.
#pragma once

#include <optional>

#include "platform/application.h"

namespace vexmor::platform {

std::optional<SetupError> OpenMainWindow(Application& app);

}  // namespace vexmor::platform
