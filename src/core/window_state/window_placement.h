// Where a new window goes before any saved state is applied.
#pragma once

#include "core/window_state/geometry_record.h"
#include "core/window_state/geometry_window.h"

namespace vexmor {

// The position that centres a window of `size` on `area` (the primary
// monitor's work area), for a window the shell places itself. Unlike
// CentredOn (core/window_state/geometry_tracker.h), where a window merely counts as being,
// a window larger than the area starts at its top-left corner, so that its
// title bar stays on the monitor.
PhysicalPosition CentredWithin(const MonitorArea& area, PhysicalSize size);

}  // namespace vexmor
