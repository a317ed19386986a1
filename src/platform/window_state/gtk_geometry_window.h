// A GtkWindow as the window-state rules see it: sizes and positions in
// physical pixels (GTK's logical pixels times the window's scale factor), the
// monitors of its display, and the requests that change its geometry.
#pragma once

#include <optional>

#include <gtk/gtk.h>

#include "core/window_state/geometry_window.h"

namespace vexmor::platform {

// Whether the display server lets a client place its windows and tells it
// where they are (X11); a Wayland compositor does both itself.
bool ClientPlacesWindows(GdkDisplay* display);

class GtkGeometryWindow final : public GeometryWindow {
 public:
  // Where the display server reports no window positions (Wayland), the
  // window's position is left to the compositor: a position request is only
  // remembered, and the position read back is the one last requested, which
  // starts as `assumed_position` (the saved one), so the file keeps it.
  // Without one, the window counts as centred on the first monitor.
  GtkGeometryWindow(GtkWindow* window, std::optional<PhysicalPosition> assumed_position);

  // Whether the display server reports where windows are.
  bool ReportsPositions() const { return reports_positions_; }

  // The work area of the primary monitor (without panels), if the display
  // names one.
  std::optional<MonitorArea> PrimaryWorkArea() const;

  std::optional<PhysicalSize> InnerSize() override;
  std::optional<PhysicalPosition> OuterPosition() override;
  std::optional<bool> IsMaximized() override;
  std::optional<bool> IsMinimized() override;
  std::optional<bool> IsVisible() override;
  std::optional<bool> IsDecorated() override;
  std::optional<bool> IsFullscreen() override;
  std::optional<std::vector<MonitorArea>> Monitors() override;

  void SetDecorations(Decorations decorations) override;
  void SetOuterPosition(PhysicalPosition position) override;
  void SetInnerSize(PhysicalSize size) override;
  void Maximize() override;
  void SetFullscreen(Fullscreen fullscreen) override;
  void Show() override;
  void Focus() override;

 private:
  int Scale() const;
  bool HasState(GdkWindowState state) const;

  GtkWindow* window_;
  bool reports_positions_;
  std::optional<PhysicalPosition> assumed_position_;
};

}  // namespace vexmor::platform
