// The start-up hook and the web view module it loads. The web view lives in a
// module of its own (src/platform/webview/), loaded by the running instance
// when it opens its window: a later start, which only hands over, never loads
// WebKit, whose loading is most of the cost of starting the process.
#pragma once

#include <optional>

#include "platform/application.h"

namespace vexmor::platform {

// The start-up hook: loads the module and lets it resolve the service origin
// and open the one window, labelled "main", on the service's start page. A
// module that cannot be loaded is its error, naming the paths it tried.
std::optional<Problem> OpenMainWindow(Application& app);

// The module's entry (platform/webview/main_window.h).
using OpenMainWindowEntry = void (*)(Application* app, std::optional<Problem>* result);
inline constexpr char OpenMainWindowEntryName[] = "vexmor_open_main_window";

}  // namespace vexmor::platform
