// The "window-state" facility: restores each window's saved geometry when it
// is created, tracks it, and saves it when the application ends.
#pragma once

#include <memory>

#include "platform/facility.h"

namespace vexmor::platform {

std::unique_ptr<Facility> MakeWindowStateFacility();

}  // namespace vexmor::platform
