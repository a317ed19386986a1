// Builds the ApplicationContext on a short-lived thread with an 8 MiB stack
// and waits for it. Its default window icon is left empty: the application
// makes it before its first window is shown.
#pragma once

#include "core/application_context.h"

namespace vexmor::platform {

ApplicationContext BuildContextOnStartupThread();

}  // namespace vexmor::platform
