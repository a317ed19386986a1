#include "core/window_state/geometry_tracker.h"

#include <algorithm>
#include <cstdint>

namespace vexmor {
namespace {

bool Contains(const MonitorArea& monitor, std::int64_t x, std::int64_t y) {
  const std::int64_t left = monitor.origin.x;
  const std::int64_t top = monitor.origin.y;
  return left <= x && x < left + monitor.size.width && top <= y && y < top + monitor.size.height;
}

// Whether a monitor holds at least one corner of the record's rectangle.
bool RectangleIsOnAMonitor(const SavedGeometry& record, const std::vector<MonitorArea>& monitors) {
  const std::int64_t left = record.x;
  const std::int64_t top = record.y;
  const std::int64_t right = left + record.width;
  const std::int64_t bottom = top + record.height;
  return std::any_of(monitors.begin(), monitors.end(), [&](const MonitorArea& monitor) {
    return Contains(monitor, left, top) || Contains(monitor, right, top) ||
           Contains(monitor, left, bottom) || Contains(monitor, right, bottom);
  });
}

bool ApplyRecord(const SavedGeometry& record, GeometryWindow& window) {
  if (!window.SetDecorations(record.decorated ? Decorations::On : Decorations::Off)) return false;

  const std::optional<std::vector<MonitorArea>> monitors = window.Monitors();
  if (!monitors) return false;
  if (RectangleIsOnAMonitor(record, *monitors)) {
    const PhysicalPosition position = record.maximized
                                          ? PhysicalPosition{record.prev_x, record.prev_y}
                                          : PhysicalPosition{record.x, record.y};
    if (!window.SetOuterPosition(position)) return false;
  }

  if (!window.SetInnerSize({record.width, record.height})) return false;
  if (record.maximized && !window.Maximize()) return false;
  if (!window.SetFullscreen(record.fullscreen ? Fullscreen::On : Fullscreen::Off)) return false;
  if (record.visible) return window.Show() && window.Focus();
  return true;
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

void RestoreLock::lock() {
  while (held_.test_and_set(std::memory_order_acquire)) held_.wait(true, std::memory_order_relaxed);
}

bool RestoreLock::try_lock() { return !held_.test_and_set(std::memory_order_acquire); }

void RestoreLock::unlock() {
  held_.clear(std::memory_order_release);
  held_.notify_one();
}

GeometryTracker::GeometryTracker(GeometryMap records) : records_(std::move(records)) {}

void GeometryTracker::OnWindowCreated(std::string_view label, GeometryWindow& window) {
  ApplySavedState(label, window);  // a failure only ends the applying early
  std::lock_guard map_guard(map_lock_);
  records_.try_emplace(std::string(label));
}

bool GeometryTracker::ApplySavedState(std::string_view label, GeometryWindow& window) {
  std::lock_guard restore_guard(restore_lock_);
  std::lock_guard map_guard(map_lock_);

  if (auto found = records_.find(label);
      found != records_.end() && !IsDefaultGeometry(found->second)) {
    return ApplyRecord(found->second, window);
  }
  const std::optional<SavedGeometry> current = ReadCurrentState(window);
  if (!current) return false;
  records_.insert_or_assign(std::string(label), *current);
  return window.Show() && window.Focus();
}

void GeometryTracker::OnResized(std::string_view label, GeometryWindow& window, PhysicalSize size) {
  std::unique_lock restore_guard(restore_lock_, std::try_to_lock);
  if (!restore_guard.owns_lock()) return;
  if (window.IsMinimized().value_or(false) || window.IsMaximized().value_or(false) ||
      window.IsFullscreen().value_or(false)) {
    return;
  }

  std::lock_guard map_guard(map_lock_);
  if (auto found = records_.find(label); found != records_.end()) {
    found->second.width = size.width;
    found->second.height = size.height;
  }
}

void GeometryTracker::OnMoved(std::string_view label, GeometryWindow& window,
                              PhysicalPosition position) {
  std::unique_lock restore_guard(restore_lock_, std::try_to_lock);
  if (!restore_guard.owns_lock()) return;
  if (window.IsMinimized().value_or(false) || window.IsFullscreen().value_or(false)) return;

  std::lock_guard map_guard(map_lock_);
  if (auto found = records_.find(label); found != records_.end()) {
    SavedGeometry& record = found->second;
    record.prev_x = record.x;
    record.prev_y = record.y;
    record.x = position.x;
    record.y = position.y;
  }
}

void GeometryTracker::OnCloseRequested(std::string_view label, GeometryWindow& window) {
  std::lock_guard map_guard(map_lock_);
  if (auto found = records_.find(label); found != records_.end()) {
    (void)UpdateGeometryFromWindow(found->second,
                                   window);  // what was stored before a failure stays
  }
}

std::optional<StateFileProblem> GeometryTracker::SaveAtExit(LiveWindows& windows,
                                                            StoredFile& file) {
  std::lock_guard map_guard(map_lock_);
  for (auto& [label, record] : records_) {
    GeometryWindow* window = windows.Find(label);
    if (window && !UpdateGeometryFromWindow(record, *window)) {
      return StateFileProblem{"cannot read the window " + label};
    }
  }
  return WriteWindowStateFile(file, records_);
}

GeometryMap GeometryTracker::Records() const {
  std::lock_guard map_guard(map_lock_);
  return records_;
}

}  // namespace vexmor
