/*
 * Converts between the physical pixels of the window-state rules and GTK's logical ones: readings
 * are multiplied by the scale factor, requests are divided by it. Off X11, positions bypass GTK:
 * SetOuterPosition stores the value in assumed_position_ and OuterPosition returns it.
 */
#include "platform/window_state/gtk_geometry_window.h"

#include <gdk/gdkx.h>

#include "core/window_state/window_placement.h"

#include <algorithm>
#include <cmath>

namespace vexmor::platform {
namespace {

// The window system's coordinates are 16-bit: a saved value beyond them is
// brought within, never handed on to wrap round or be refused.
constexpr std::int64_t LargestLogical = 32767;

// Physical to logical, rounding down so that a position stays on its pixel.
int ToLogical(std::int64_t physical, int scale) {
  // Floor matters left of or above the origin: -3 at scale 2 gives -2, where integer division
  // would give -1. At scale 1, 100000 is brought down to 32767.
  const std::int64_t logical =
      static_cast<std::int64_t>(std::floor(static_cast<double>(physical) / scale));
  return static_cast<int>(std::clamp(logical, -LargestLogical - 1, LargestLogical));
}

// Widened to 64 bits before multiplying, so the product cannot overflow before it is clamped.
std::int32_t ToPhysical(int logical, int scale) {
  return static_cast<std::int32_t>(
      std::clamp<std::int64_t>(std::int64_t{logical} * scale, INT32_MIN, INT32_MAX));
}

// A negative length becomes 0; converted directly, -10 would wrap to 4294967286.
std::uint32_t ToPhysicalLength(int logical, int scale) {
  return static_cast<std::uint32_t>(std::max<std::int64_t>(0, std::int64_t{logical} * scale));
}

}  // namespace

// The display's backend decides, not the session: an X11 connection through Xwayland counts as
// X11.
bool ClientPlacesWindows(GdkDisplay* display) { return GDK_IS_X11_DISPLAY(display); }

GtkGeometryWindow::GtkGeometryWindow(GtkWindow* window,
                                     std::optional<PhysicalPosition> assumed_position)
    : window_(window),
      reports_positions_(ClientPlacesWindows(gtk_widget_get_display(GTK_WIDGET(window)))),
      assumed_position_(assumed_position) {}

// At least 1, since ToLogical divides by it.
int GtkGeometryWindow::Scale() const {
  return std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(window_)));
}

// Before the window is realized there is no GdkWindow, and every state reads as not set.
bool GtkGeometryWindow::HasState(GdkWindowState state) const {
  GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(window_));
  return gdk_window != nullptr && (gdk_window_get_state(gdk_window) & state) != 0;
}

std::optional<PhysicalSize> GtkGeometryWindow::InnerSize() {
  int width = 0;
  int height = 0;
  gtk_window_get_size(window_, &width, &height);
  // 800 by 600 logical at scale 2 is reported as 1600 by 1200.
  return PhysicalSize{ToPhysicalLength(width, Scale()), ToPhysicalLength(height, Scale())};
}

std::optional<PhysicalPosition> GtkGeometryWindow::OuterPosition() {
  if (!reports_positions_) {
    // The centred position is worked out on the first read and then kept, so a later resize does
    // not shift it. Without a monitor nothing is stored, and the next call tries again.
    if (!assumed_position_) {
      const auto monitors = Monitors();
      const auto size = InnerSize();
      if (!monitors || monitors->empty() || !size) return std::nullopt;
      assumed_position_ = CentredWithin(monitors->front(), *size);
    }
    return assumed_position_;
  }
  int x = 0;
  int y = 0;
  gtk_window_get_position(window_, &x, &y);
  return PhysicalPosition{ToPhysical(x, Scale()), ToPhysical(y, Scale())};
}

std::optional<bool> GtkGeometryWindow::IsMaximized() {
  return gtk_window_is_maximized(window_) != FALSE;
}

std::optional<bool> GtkGeometryWindow::IsMinimized() {
  return HasState(GDK_WINDOW_STATE_ICONIFIED);
}

std::optional<bool> GtkGeometryWindow::IsVisible() {
  return gtk_widget_get_visible(GTK_WIDGET(window_)) != FALSE;
}

std::optional<bool> GtkGeometryWindow::IsDecorated() {
  return gtk_window_get_decorated(window_) != FALSE;
}

std::optional<bool> GtkGeometryWindow::IsFullscreen() {
  return HasState(GDK_WINDOW_STATE_FULLSCREEN);
}

std::optional<std::vector<MonitorArea>> GtkGeometryWindow::Monitors() {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window_));
  std::vector<MonitorArea> monitors;
  for (int i = 0, count = gdk_display_get_n_monitors(display); i < count; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor, &area);
    // Each monitor is converted with its own scale factor, which can differ from the window's.
    const int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
    monitors.push_back(
        {{ToPhysical(area.x, scale), ToPhysical(area.y, scale)},
         {ToPhysicalLength(area.width, scale), ToPhysicalLength(area.height, scale)}});
  }
  return monitors;
}

std::optional<MonitorArea> GtkGeometryWindow::PrimaryWorkArea() const {
  GdkMonitor* monitor =
      gdk_display_get_primary_monitor(gtk_widget_get_display(GTK_WIDGET(window_)));
  if (!monitor) return std::nullopt;
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  const int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
  return MonitorArea{{ToPhysical(area.x, scale), ToPhysical(area.y, scale)},
                     {ToPhysicalLength(area.width, scale), ToPhysicalLength(area.height, scale)}};
}

void GtkGeometryWindow::SetDecorations(Decorations decorations) {
  gtk_window_set_decorated(window_, decorations == Decorations::On);
}

void GtkGeometryWindow::SetOuterPosition(PhysicalPosition position) {
  if (!reports_positions_) {
    assumed_position_ = position;
    return;
  }
  // An odd position does not survive the round trip at scale 2: 101 is requested as 50 and reads
  // back as 100.
  gtk_window_move(window_, ToLogical(position.x, Scale()), ToLogical(position.y, Scale()));
}

void GtkGeometryWindow::SetInnerSize(PhysicalSize size) {
  // GTK takes no empty size; its minimum size hints do the rest.
  const int width = std::max(1, ToLogical(size.width, Scale()));
  // A height of 1 at scale 2 rounds down to 0 and is raised to 1, which is 2 physical pixels.
  const int height = std::max(1, ToLogical(size.height, Scale()));
  gtk_window_resize(window_, width, height);
}

void GtkGeometryWindow::Maximize() { gtk_window_maximize(window_); }

// This is a request to the window manager; IsFullscreen follows once GDK has received the state
// change.
void GtkGeometryWindow::SetFullscreen(Fullscreen fullscreen) {
  if (fullscreen == Fullscreen::On) {
    gtk_window_fullscreen(window_);
  } else {
    gtk_window_unfullscreen(window_);
  }
}

void GtkGeometryWindow::Show() { gtk_widget_show(GTK_WIDGET(window_)); }

// Presenting also shows a hidden window and restores a minimized one, besides asking for focus.
void GtkGeometryWindow::Focus() { gtk_window_present(window_); }

}  // namespace vexmor::platform
