// Where a new window goes before any saved state is applied.
#pragma once

#include "core/window_state/geometry_record.h"
#include "core/window_state/geometry_window.h"

namespace vexmor {

// The position that centres a window of `size` on `area`: the primary
// monitor's work area, for a window the shell places itself; the first
// monitor, for the position a window counts as having where the display
// server reports none (Wayland), which is where a start that may place its
// window would have put it (never a made-up 0,0). A window larger than the
// area starts at its top-left corner, so that its title bar stays on the
// monitor; a position beyond 32 bits is brought within them.
PhysicalPosition CentredWithin(const MonitorArea& area, PhysicalSize size);

}  // namespace vexmor
