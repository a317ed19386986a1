// Where a new window goes before any saved state is applied.
#pragma once

#include "core/geometry_record.h"
#include "core/geometry_window.h"

namespace vexmor {

// The position that centres a window of `size` on `area` (the primary
// monitor's work area). A window larger than the area starts at its top-left
// corner, so that its title bar stays on the monitor.
PhysicalPosition CentredOn(const MonitorArea& area, PhysicalSize size);

}  // namespace vexmor
