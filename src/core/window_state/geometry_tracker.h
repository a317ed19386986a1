// The window-state rules: applying a saved record to a new window, keeping
// each record up to date from its window's events, and saving at exit.
//
// Applying the saved state to a window:
//   1. a record that differs from the default is applied, in this order:
//      1.1 decorations as `decorated` says;
//      1.2 the outer position, only when a monitor holds at least one corner of
//          the saved rectangle: (prev_x, prev_y) for a maximised record, else (x, y);
//      1.3 the inner size;
//      1.4 maximise, when `maximized`;
//      1.5 full screen on or off as `fullscreen` says;
//      1.6 show, then focus, when `visible`;
//   2. otherwise (no record, or the default one) the window's current state
//      becomes its record, and the window is shown and focused;
//   3. a failing query ends the applying.
//
// Tracking, on the record under the window's label (none: nothing happens):
//   4. a resize is recorded only while no applying runs and the window is
//      neither minimised, maximised nor full-screen;
//   5. a move is recorded only while no applying runs and the window is
//      neither minimised nor full-screen; the old x and y become prev_x and prev_y;
//   6. a close request brings the record up to date from the window.
// A failed minimised, maximised or full-screen query counts as false in 4 and 5.
// A full-screen window covers its monitor, so like a maximised one it keeps
// the size and position it will return to when it leaves full screen.
// Used on the main thread only: a move or resize that an applying causes
// arrives from within the applying's own requests.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "core/window_state/geometry_record.h"
#include "core/window_state/geometry_window.h"
#include "core/window_state/window_state_file.h"

namespace vexmor {

// Brings a record up to date from a live window: maximised, then minimised is
// queried; maximized, fullscreen, decorated and visible are stored in this
// order; size (only when both sides are above 0) and position only when the
// window is neither maximised, minimised nor full-screen. prev_x and prev_y
// stay. A failing query ends the update and gives false; what was stored
// before stays.
[[nodiscard]] bool UpdateGeometryFromWindow(SavedGeometry& record, GeometryWindow& window);

class GeometryTracker {
 public:
  explicit GeometryTracker(GeometryMap records = {});

  // At the creation of a window, before its events are tracked: applies the
  // saved state (a failing query ends it), then makes sure the map
  // holds a record for the label.
  void OnWindowCreated(std::string_view label, GeometryWindow& window);

  void OnResized(std::string_view label, GeometryWindow& window, PhysicalSize size);
  void OnMoved(std::string_view label, GeometryWindow& window, PhysicalPosition position);
  void OnCloseRequested(std::string_view label, GeometryWindow& window);

  // At exit: brings the record of every live window up to date and writes the
  // whole map to `file`. A failed update writes nothing. Gives the problem, if any.
  std::optional<Problem> SaveAtExit(LiveWindows& windows, StoredFile& file);

  GeometryMap Records() const;

 private:
  void ApplySavedState(std::string_view label, GeometryWindow& window);

  GeometryMap records_;
  // True while a saved state is applied: the moves and resizes it causes are
  // not the user's.
  bool applying_ = false;
};

}  // namespace vexmor
