#include "platform/window_state/window_state.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "core/window_state/geometry_tracker.h"
#include "core/window_state/window_placement.h"
#include "core/window_state/window_state_file.h"
#include "platform/window_state/gtk_geometry_window.h"

namespace vexmor::platform {
namespace {

class WindowState;

constexpr guint SettleMilliseconds = 150;

// One window's events as the tracker's moves, resizes and close request.
// The window manager delivers a change of maximised or full-screen state and
// the moves and resizes that go with it as separate events, in either order
// and through positions that are only passing (a frame that loses its border
// before it moves). So the window's size and position are reported once its
// events have stopped for a moment: the rules then see where the window
// settled and in which state, and "the position before the latest move" is
// the one from before the whole change.
class TrackedWindow {
 public:
  TrackedWindow(WindowState& owner, std::string label, GtkWindow* window, GeometryTracker& tracker,
                std::optional<PhysicalPosition> assumed_position);
  ~TrackedWindow();
  TrackedWindow(const TrackedWindow&) = delete;
  TrackedWindow& operator=(const TrackedWindow&) = delete;

  GtkGeometryWindow& geometry() { return geometry_; }

  // Starts reporting changes from what the record holds now.
  void StartTracking(const SavedGeometry& record);

 private:
  static gboolean OnConfigure(GtkWidget*, GdkEventConfigure*, gpointer self);
  static gboolean OnWindowState(GtkWidget*, GdkEventWindowState*, gpointer self);
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer self);
  static void OnDestroy(GtkWidget*, gpointer self);
  static gboolean OnSettled(gpointer self);

  void ReportWhenSettled();
  void ReportChanges();

  WindowState& owner_;
  std::string label_;
  GtkWindow* window_;
  GeometryTracker& tracker_;
  GtkGeometryWindow geometry_;
  PhysicalSize reported_size_;
  PhysicalPosition reported_position_;
  bool state_changed_ = false;
  guint settle_source_ = 0;
};

// A new window starts centred on the primary monitor, which GTK's own
// centring (on the monitor under the pointer) does not do, at the size it is
// about to get: `saved_size` when a record will be applied. A saved position
// applied afterwards moves it. The frame, not known before the window is
// mapped, is not counted, as in GTK's centring.
void CentreOnPrimaryMonitor(GtkGeometryWindow& window, std::optional<PhysicalSize> saved_size) {
  if (!window.ReportsPositions()) return;  // the compositor places it
  const std::optional<MonitorArea> area = window.PrimaryWorkArea();
  const std::optional<PhysicalSize> size = saved_size ? saved_size : window.InnerSize();
  if (area && size) window.SetOuterPosition(CentredWithin(*area, *size));
}

class WindowState final : public Facility, private LiveWindows {
 public:
  std::string_view Name() const override { return "window-state"; }

  std::optional<Problem> Initialise(Application&) override {
    file_.emplace(WindowStateFilePath(g_get_user_config_dir()));
    auto loaded = ReadWindowStateFile(*file_);
    if (const auto* problem = std::get_if<Problem>(&loaded)) {
      g_debug("window state not loaded from %s: %s", file_->path().c_str(), problem->what.c_str());
    }
    GeometryMap* records = std::get_if<GeometryMap>(&loaded);
    tracker_.emplace(records ? std::move(*records)
                             : GeometryMap{});  // an unusable file: start empty
    return std::nullopt;
  }

  void WindowCreated(std::string_view label, GtkWindow* window) override {
    if (!tracker_) return;
    const GeometryMap records = tracker_->Records();
    const auto saved = records.find(label);
    std::optional<PhysicalPosition> assumed;  // a default record holds no position
    std::optional<PhysicalSize> saved_size;
    if (saved != records.end() && !IsDefaultGeometry(saved->second)) {
      assumed = PhysicalPosition{saved->second.x, saved->second.y};
      saved_size = PhysicalSize{saved->second.width, saved->second.height};
    }

    auto tracked =
        std::make_unique<TrackedWindow>(*this, std::string(label), window, *tracker_, assumed);
    CentreOnPrimaryMonitor(tracked->geometry(), saved_size);
    tracker_->OnWindowCreated(label, tracked->geometry());
    tracked->StartTracking(tracker_->Records().at(std::string(label)));
    windows_.insert_or_assign(std::string(label), std::move(tracked));
  }

  void ApplicationEnded() override {
    if (!tracker_) return;
    // A failed save changes nothing.
    if (const std::optional<Problem> problem = tracker_->SaveAtExit(*this, *file_)) {
      g_debug("window state not saved to %s: %s", file_->path().c_str(), problem->what.c_str());
    }
  }

  void Forget(const std::string& label) { windows_.erase(label); }

 private:
  GeometryWindow* Find(std::string_view label) override {
    const auto found = windows_.find(label);
    return found == windows_.end() ? nullptr : &found->second->geometry();
  }

  std::optional<StoredFile> file_;
  std::optional<GeometryTracker> tracker_;
  std::map<std::string, std::unique_ptr<TrackedWindow>, std::less<>> windows_;
};

TrackedWindow::TrackedWindow(WindowState& owner, std::string label, GtkWindow* window,
                             GeometryTracker& tracker,
                             std::optional<PhysicalPosition> assumed_position)
    : owner_(owner),
      label_(std::move(label)),
      window_(window),
      tracker_(tracker),
      geometry_(window, assumed_position) {}

TrackedWindow::~TrackedWindow() {
  if (settle_source_ != 0) g_source_remove(settle_source_);
  g_signal_handlers_disconnect_by_data(window_, this);
}

void TrackedWindow::StartTracking(const SavedGeometry& record) {
  reported_size_ = {record.width, record.height};
  reported_position_ = {record.x, record.y};
  g_signal_connect(window_, "configure-event", G_CALLBACK(OnConfigure), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(OnWindowState), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(OnDelete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(OnDestroy), this);
}

gboolean TrackedWindow::OnConfigure(GtkWidget*, GdkEventConfigure*, gpointer self) {
  static_cast<TrackedWindow*>(self)->ReportWhenSettled();
  return FALSE;
}

gboolean TrackedWindow::OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  constexpr auto geometry_states = static_cast<GdkWindowState>(
      GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_FULLSCREEN);
  auto* tracked = static_cast<TrackedWindow*>(self);
  if (event->changed_mask & geometry_states) {
    tracked->state_changed_ = true;
    tracked->ReportWhenSettled();
  }
  return FALSE;
}

// Only the close that goes through reaches here: a handler connected before
// the facility's (the page asked whether it may close) stops the ones it holds.
gboolean TrackedWindow::OnDelete(GtkWidget*, GdkEvent*, gpointer self) {
  auto* tracked = static_cast<TrackedWindow*>(self);
  if (tracked->settle_source_ != 0) {
    g_source_remove(tracked->settle_source_);
    tracked->ReportChanges();
  }
  tracked->tracker_.OnCloseRequested(tracked->label_, tracked->geometry_);
  return FALSE;  // the window closes
}

void TrackedWindow::OnDestroy(GtkWidget*, gpointer self) {
  auto* tracked = static_cast<TrackedWindow*>(self);
  tracked->owner_.Forget(tracked->label_);  // deletes `tracked`
}

gboolean TrackedWindow::OnSettled(gpointer self) {
  static_cast<TrackedWindow*>(self)->ReportChanges();
  return G_SOURCE_REMOVE;
}

void TrackedWindow::ReportWhenSettled() {
  if (settle_source_ != 0) g_source_remove(settle_source_);
  settle_source_ = g_timeout_add(SettleMilliseconds, OnSettled, this);
}

void TrackedWindow::ReportChanges() {
  settle_source_ = 0;
  // After a change of state a size is reported again even if it looks the
  // same: the size that came with the change may have been seen while the
  // window still counted as maximised.
  const bool state_changed = std::exchange(state_changed_, false);
  if (const auto size = geometry_.InnerSize(); size && (*size != reported_size_ || state_changed)) {
    reported_size_ = *size;
    tracker_.OnResized(label_, geometry_, *size);
  }
  if (!geometry_.ReportsPositions()) return;
  if (const auto position = geometry_.OuterPosition();
      position && *position != reported_position_) {
    reported_position_ = *position;
    tracker_.OnMoved(label_, geometry_, *position);
  }
}

}  // namespace

std::unique_ptr<Facility> MakeWindowStateFacility() { return std::make_unique<WindowState>(); }

}  // namespace vexmor::platform
