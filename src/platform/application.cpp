#include "platform/application.h"

#include <cstdlib>
#include <utility>

#include "core/fatal.h"
#include "core/product.h"
#include "platform/activation_token.h"
#include "platform/application_handle.h"
#include "platform/end_signals.h"
#include "platform/hardware_acceleration.h"
#include "platform/window_icon.h"

namespace vexmor::platform {

ApplicationBuilder& ApplicationBuilder::Register(std::unique_ptr<Facility> facility) {
  facilities_.push_back(std::move(facility));
  return *this;
}

ApplicationBuilder& ApplicationBuilder::SetStartupHook(StartupHook hook) {
  startup_hook_ = std::move(hook);
  return *this;
}

std::variant<std::unique_ptr<Application>, Problem> ApplicationBuilder::Build(
    ApplicationContext context, std::vector<std::string> args) && {
  // The desktop knows the program by its identifier, the desktop file's
  // name: Wayland's app_id comes from the program name (no GtkApplication
  // sets it), X11's WM_CLASS from the program name and class, which the
  // desktop file's StartupWMClass names. Notifications carry the product's
  // name.
  g_set_prgname(std::string(Identifier).c_str());
  g_set_application_name(std::string(ProductName).c_str());
  ChooseCompositingPath();
  std::unique_ptr<Application> app(new Application(
      std::move(context), std::move(args), std::move(facilities_), std::move(startup_hook_)));
  for (const auto& facility : app->facilities_) {
    if (auto error = facility->Initialise(*app)) {
      return Problem{std::string(facility->Name()) + ": " + error->what};
    }
  }
  // The display is opened once the facilities are set up, so a later start
  // hands over without paying for GTK. GTK reads no arguments of ours.
  // GTK picks the backend (GDK_BACKEND, else Wayland before X11).
  if (!gtk_init_check(nullptr, nullptr)) {
    std::string tried;
    for (const char* variable : {"WAYLAND_DISPLAY", "DISPLAY"}) {
      const char* value = std::getenv(variable);
      if (value) tried += (tried.empty() ? "" : " ") + std::string(variable) + "=" + value;
    }
    return Problem{"cannot open display: " + (tried.empty() ? std::string("none set") : tried)};
  }
  gdk_set_program_class(std::string(Identifier).c_str());
  g_debug("start-up: display opened");
  TakeOwnActivationToken();
  return app;
}

Application::Application(ApplicationContext context, std::vector<std::string> args,
                         std::vector<std::unique_ptr<Facility>> facilities,
                         StartupHook startup_hook)
    : context_(std::move(context)),
      args_(std::move(args)),
      facilities_(std::move(facilities)),
      startup_hook_(std::move(startup_hook)),
      app_(NewApplicationHandingOverTokens(std::string(Identifier).c_str(),
                                           G_APPLICATION_DEFAULT_FLAGS)) {}

Application::~Application() { g_object_unref(app_); }

int Application::Run() {
  // The handlers and the signal callback hold a bare pointer to this object, so it must stay alive
  // while the loop runs.
  g_signal_connect(app_, "activate", G_CALLBACK(OnActivate), this);
  g_signal_connect(app_, "shutdown", G_CALLBACK(OnShutdown), this);
  EndOnSignals([this] { EndInOrder(); });
  // The arguments were handed over (or ignored) while the application was
  // built; the local run needs only the program name.
  char* argv[] = {const_cast<char*>(args_.empty() ? "vexmor" : args_[0].c_str()), nullptr};
  return g_application_run(app_, 1, argv);
}

void Application::EndInOrder() {
  if (std::exchange(ending_, true)) return;
  // A copy, since destroying a window runs OnWindowDestroyed, which removes it from the directory
  // during the loop below.
  const std::vector<GtkWindow*> windows = windows_->Windows();
  // With no window there is no hold whose release would end the loop, so it is told to quit.
  if (windows.empty()) {
    g_application_quit(app_);
    return;
  }
  for (GtkWindow* window : windows) {
    // A window that was never shown has no close button to press.
    if (gtk_widget_get_realized(GTK_WIDGET(window))) {
      gtk_window_close(window);
    } else {
      gtk_widget_destroy(GTK_WIDGET(window));
    }
  }
}

void Application::OnActivate(GApplication*, gpointer self) {
  auto* app = static_cast<Application*>(self);
  if (app->started_) return;
  // Set before the hook runs, so that an activation arriving during or after it is ignored.
  app->started_ = true;
  if (app->startup_hook_) {
    if (auto error = app->startup_hook_(*app)) Fatal("Failed to setup app: " + error->what);
  }
}

void Application::OnShutdown(GApplication*, gpointer self) {
  auto* app = static_cast<Application*>(self);
  for (const auto& facility : app->facilities_) facility->ApplicationEnded();
}

std::unique_ptr<ApplicationHandle> Application::Handle() const {
  return std::make_unique<GtkApplicationHandle>(windows_);
}

namespace {

struct WindowRegistration {
  std::shared_ptr<WindowDirectory> windows;
  std::string label;
  GApplication* app;
};

// A window keeps the application running; when the last one is gone the
// event loop ends.
void OnWindowDestroyed(GtkWidget*, gpointer data) {
  auto* registration = static_cast<WindowRegistration*>(data);
  // Removed before the release, since releasing the last hold lets the loop end.
  registration->windows->Remove(registration->label);
  g_application_release(registration->app);
}

// GLib calls this when the handler's closure is finalised, so the registration lives as long as
// the handler can run.
void DeleteRegistration(gpointer data, GClosure*) { delete static_cast<WindowRegistration*>(data); }

}  // namespace

void Application::AddWindow(std::string label, GtkWindow* window, GtkWidget* web_view,
                            LoadUri load_uri) {
  windows_->Add(label, WindowEntry{window, web_view, load_uri});
  // Paired with the release in OnWindowDestroyed; without it g_application_run could return while
  // the window is still open.
  g_application_hold(app_);
  g_signal_connect_data(window, "destroy", G_CALLBACK(OnWindowDestroyed),
                        new WindowRegistration{windows_, label, app_}, DeleteRegistration,
                        GConnectFlags{});
  for (const auto& facility : facilities_) facility->WindowCreated(label, window);
  MakeDefaultWindowIconOnce();
  gtk_widget_show_all(GTK_WIDGET(window));
}

void Application::MakeDefaultWindowIconOnce() {
  // The flag is set before the attempt, so a failed icon is not tried again with the next window.
  if (std::exchange(icon_made_, true)) return;
  context_.default_window_icon = MakeDefaultWindowIcon();
  if (const auto& icon = context_.default_window_icon) SetDefaultWindowIcon(*icon);
  g_debug("start-up: default window icon %s", context_.default_window_icon ? "set" : "not made");
}

}  // namespace vexmor::platform
