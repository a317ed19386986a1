// The web view lives in a module of its own, loaded by the running instance
// when it opens its window: a later start, which only hands over, never loads
// WebKit, whose loading is most of the cost of starting the process.
#pragma once

#include <optional>

#include "platform/application.h"

namespace vexmor::platform {

// The module's entry: opens the main window (the body of OpenMainWindow).
using OpenMainWindowEntry = void (*)(Application* app, std::optional<SetupError>* result);
inline constexpr char OpenMainWindowEntryName[] = "vexmor_open_main_window";

}  // namespace vexmor::platform

extern "C" void vexmor_open_main_window(vexmor::platform::Application* app,
                                        std::optional<vexmor::platform::SetupError>* result);
