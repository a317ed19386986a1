// The start-up hook: resolves the service origin and opens the one window,
// labelled "main", on the service's start page.
#pragma once

#include <optional>

#include "platform/application.h"

namespace vexmor::platform {

std::optional<SetupError> OpenMainWindow(Application& app);

}  // namespace vexmor::platform
