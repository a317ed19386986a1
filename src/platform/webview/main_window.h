// The main window and its web view, built inside the web view module: the
// body of the start-up hook OpenMainWindow (platform/web_view_module.h).
#pragma once

#include <optional>

#include "platform/application.h"

// Resolves the service origin and opens the window labelled "main" on the
// service's start page; `result` receives the failure, if any.
extern "C" void vexmor_open_main_window(vexmor::platform::Application* app,
                                        std::optional<vexmor::Problem>* result);
