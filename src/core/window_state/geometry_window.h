// What the window-state rules need of a live window and of the desktop, as the
// platform provides it. Sizes and positions are physical pixels. A query can
// fail (a display server that reports no positions, no monitors) and then
// gives no value; a request is only asked of the window manager, which does
// not answer, so it gives nothing.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "core/window_state/geometry_record.h"

namespace vexmor {

// One monitor's area in the desktop's coordinate space.
struct MonitorArea {
  PhysicalPosition origin;
  PhysicalSize size;
  friend bool operator==(const MonitorArea&, const MonitorArea&) = default;
};

enum class Decorations { Off, On };
enum class Fullscreen { Off, On };

class GeometryWindow {
 public:
  virtual ~GeometryWindow() = default;

  virtual std::optional<PhysicalSize> InnerSize() = 0;
  virtual std::optional<PhysicalPosition> OuterPosition() = 0;
  virtual std::optional<bool> IsMaximized() = 0;
  virtual std::optional<bool> IsMinimized() = 0;
  virtual std::optional<bool> IsVisible() = 0;
  virtual std::optional<bool> IsDecorated() = 0;
  virtual std::optional<bool> IsFullscreen() = 0;
  // The monitors of the desktop the window is on.
  virtual std::optional<std::vector<MonitorArea>> Monitors() = 0;

  virtual void SetDecorations(Decorations decorations) = 0;
  virtual void SetOuterPosition(PhysicalPosition position) = 0;
  virtual void SetInnerSize(PhysicalSize size) = 0;
  virtual void Maximize() = 0;
  virtual void SetFullscreen(Fullscreen fullscreen) = 0;
  virtual void Show() = 0;
  virtual void Focus() = 0;
};

// The windows that exist right now, found by label.
class LiveWindows {
 public:
  virtual ~LiveWindows() = default;
  // The window, valid until control returns to the event loop; nullptr if none.
  virtual GeometryWindow* Find(std::string_view label) = 0;
};

}  // namespace vexmor
