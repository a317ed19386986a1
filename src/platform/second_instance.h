// What the running instance does when the program is started again.
#pragma once

#include <string>
#include <vector>

#include "core/window_requests.h"

namespace vexmor::platform {

// Ignores the later start's arguments and working directory and brings the
// main window forward with the later start's activation token; the page is
// left as it is.
void OnSecondInstance(ApplicationHandle& app, std::vector<std::string> args, std::string cwd,
                      std::string activation_token);

}  // namespace vexmor::platform
