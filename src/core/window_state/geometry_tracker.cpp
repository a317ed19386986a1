/*
 * Restores a window's geometry from its record and keeps that record current until it is written
 * at exit. Creation applies or captures the state, then resize and move events edit the record
 * found under the same label. A close request and the exit query the window itself instead of
 * relying on events. `records_` is shared by all these steps, and `applying_` keeps the restore
 * from recording its own effects.
 */
#include "core/window_state/geometry_tracker.h"

#include <algorithm>
#include <cstdint>

namespace vexmor {
namespace {

// Left and top edges are inside, right and bottom are not: a monitor at 0 with width 1920 holds x
// from 0 to 1919. The sums are made in 64 bits, so an origin plus a size cannot overflow.
bool Contains(const MonitorArea& monitor, std::int64_t x, std::int64_t y) {
  const std::int64_t left = monitor.origin.x;
  const std::int64_t top = monitor.origin.y;
  return left <= x && x < left + monitor.size.width && top <= y && y < top + monitor.size.height;
}

// Whether a monitor holds at least one corner of the record's rectangle.
bool RectangleIsOnAMonitor(const SavedGeometry& record, const std::vector<MonitorArea>& monitors) {
  // A window at (1900, 100) sized 800 by 600 counts as on a 1920 by 1080 monitor at the origin,
  // because its top-left corner is inside. With an empty monitor list the answer is false.
  const std::int64_t left = record.x;
  const std::int64_t top = record.y;
  const std::int64_t right = left + record.width;
  const std::int64_t bottom = top + record.height;
  return std::any_of(monitors.begin(), monitors.end(), [&](const MonitorArea& monitor) {
    return Contains(monitor, left, top) || Contains(monitor, right, top) ||
           Contains(monitor, left, bottom) || Contains(monitor, right, bottom);
  });
}

void ApplyRecord(const SavedGeometry& record, GeometryWindow& window) {
  window.SetDecorations(record.decorated ? Decorations::On : Decorations::Off);
  const std::optional<std::vector<MonitorArea>> monitors = window.Monitors();
  // Ends with only the decorations applied; an empty list, by contrast, skips just the position.
  if (!monitors) return;
  if (RectangleIsOnAMonitor(record, *monitors)) {
    // Moves are recorded while maximised too, so x and y may be the maximised position. If
    // maximising moves a window from (100, 50) to (0, 0), the record holds prev (100, 50), and
    // that is the place to return to.
    window.SetOuterPosition(record.maximized ? PhysicalPosition{record.prev_x, record.prev_y}
                                             : PhysicalPosition{record.x, record.y});
  }
  window.SetInnerSize({record.width, record.height});
  if (record.maximized) window.Maximize();
  window.SetFullscreen(record.fullscreen ? Fullscreen::On : Fullscreen::Off);
  if (record.visible) {
    window.Show();
    window.Focus();
  }
}

// The window as it is now, with prev_x and prev_y left 0.
std::optional<SavedGeometry> ReadCurrentState(GeometryWindow& window) {
  const std::optional<PhysicalSize> size = window.InnerSize();
  if (!size) return std::nullopt;
  const std::optional<PhysicalPosition> position = window.OuterPosition();
  if (!position) return std::nullopt;
  const std::optional<bool> maximized = window.IsMaximized();
  if (!maximized) return std::nullopt;
  const std::optional<bool> visible = window.IsVisible();
  if (!visible) return std::nullopt;
  const std::optional<bool> decorated = window.IsDecorated();
  if (!decorated) return std::nullopt;
  const std::optional<bool> fullscreen = window.IsFullscreen();
  if (!fullscreen) return std::nullopt;

  // Filled only after all six queries have succeeded, so a partly read state never becomes a
  // record.
  SavedGeometry record;
  record.width = size->width;
  record.height = size->height;
  record.x = position->x;
  record.y = position->y;
  record.maximized = *maximized;
  record.visible = *visible;
  record.decorated = *decorated;
  record.fullscreen = *fullscreen;
  return record;
}

}  // namespace

bool UpdateGeometryFromWindow(SavedGeometry& record, GeometryWindow& window) {
  const std::optional<bool> maximized = window.IsMaximized();
  if (!maximized) return false;
  const std::optional<bool> minimized = window.IsMinimized();
  if (!minimized) return false;
  record.maximized = *maximized;

  const std::optional<bool> fullscreen = window.IsFullscreen();
  if (!fullscreen) return false;
  record.fullscreen = *fullscreen;
  const std::optional<bool> decorated = window.IsDecorated();
  if (!decorated) return false;
  record.decorated = *decorated;
  const std::optional<bool> visible = window.IsVisible();
  if (!visible) return false;
  record.visible = *visible;

  // Still a success: the flags are fresh, while the size and position keep their earlier values.
  if (*maximized || *minimized || *fullscreen) return true;
  const std::optional<PhysicalSize> size = window.InnerSize();
  if (!size) return false;
  if (size->width > 0 && size->height > 0) {
    record.width = size->width;
    record.height = size->height;
  }
  const std::optional<PhysicalPosition> position = window.OuterPosition();
  if (!position) return false;
  record.x = position->x;
  record.y = position->y;
  return true;
}

GeometryTracker::GeometryTracker(GeometryMap records) : records_(std::move(records)) {}

void GeometryTracker::OnWindowCreated(std::string_view label, GeometryWindow& window) {
  // Set and cleared here rather than in ApplySavedState, whose early returns would otherwise each
  // have to clear it.
  applying_ = true;
  ApplySavedState(label, window);
  applying_ = false;
  // Leaves an existing record alone. When the queries failed and there was none, it adds a default
  // one, without which later resizes and moves would find nothing to update.
  records_.try_emplace(std::string(label));
}

void GeometryTracker::ApplySavedState(std::string_view label, GeometryWindow& window) {
  if (auto found = records_.find(label);
      found != records_.end() && !IsDefaultGeometry(found->second)) {
    ApplyRecord(found->second, window);
    return;
  }
  const std::optional<SavedGeometry> current = ReadCurrentState(window);
  if (!current) return;
  // Also overwrites a default record already stored under the label.
  records_.insert_or_assign(std::string(label), *current);
  window.Show();
  window.Focus();
}

void GeometryTracker::OnResized(std::string_view label, GeometryWindow& window, PhysicalSize size) {
  if (applying_) return;
  if (window.IsMinimized().value_or(false) || window.IsMaximized().value_or(false) ||
      window.IsFullscreen().value_or(false)) {
    return;
  }
  // Looks the label up without adding it, so events of an unknown window create no record.
  if (auto found = records_.find(label); found != records_.end()) {
    found->second.width = size.width;
    found->second.height = size.height;
  }
}

void GeometryTracker::OnMoved(std::string_view label, GeometryWindow& window,
                              PhysicalPosition position) {
  if (applying_) return;
  if (window.IsMinimized().value_or(false) || window.IsFullscreen().value_or(false)) return;
  if (auto found = records_.find(label); found != records_.end()) {
    SavedGeometry& record = found->second;
    // The old position must be saved before it is overwritten: moves to 10, 20 and 30 leave prev_x
    // 20 and x 30.
    record.prev_x = record.x;
    record.prev_y = record.y;
    record.x = position.x;
    record.y = position.y;
  }
}

void GeometryTracker::OnCloseRequested(std::string_view label, GeometryWindow& window) {
  // The last reading for a window that is gone by exit, where SaveAtExit finds no window and
  // writes the record as it stands.
  if (auto found = records_.find(label); found != records_.end()) {
    (void)UpdateGeometryFromWindow(found->second,
                                   window);  // what was stored before a failure stays
  }
}

std::optional<Problem> GeometryTracker::SaveAtExit(LiveWindows& windows, StoredFile& file) {
  for (auto& [label, record] : records_) {
    GeometryWindow* window = windows.Find(label);
    if (window && !UpdateGeometryFromWindow(record, *window)) {
      // Stops at the first failure; records updated earlier in the loop stay changed in memory,
      // but the file is not touched.
      return Problem{"cannot read the window " + label};
    }
  }
  return WriteWindowStateFile(file, records_);
}

GeometryMap GeometryTracker::Records() const { return records_; }

}  // namespace vexmor
