// The "window-state" facility: loads the window state file when it is
// initialised, restores each window's saved geometry when the window is
// created, tracks its moves, resizes and close request, and saves the file
// when the application ends. Every failure of loading or saving is silent.
#pragma once

#include <memory>

#include "platform/facility.h"

namespace vexmor::platform {

std::unique_ptr<Facility> MakeWindowStateFacility();

}  // namespace vexmor::platform
