#include "platform/application.h"

#include <cstdlib>

#include "core/fatal.h"
#include "core/product.h"
#include "platform/application_handle.h"
#include "platform/hardware_acceleration.h"
#include "platform/window_icon.h"

namespace vexmor::platform {
namespace {

// Every window without an icon of its own shows the application's icon.
void SetDefaultWindowIcon(const std::optional<WindowIcon>& icon) {
  if (!icon || icon->width == 0 || icon->height == 0 ||
      icon->rgba.size() != size_t{icon->width} * icon->height * 4)
    return;
  GBytes* pixels = g_bytes_new(icon->rgba.data(), icon->rgba.size());
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(pixels, GDK_COLORSPACE_RGB, TRUE, 8,
                                                static_cast<int>(icon->width),
                                                static_cast<int>(icon->height),
                                                static_cast<int>(icon->width * 4));
  g_bytes_unref(pixels);
  gtk_window_set_default_icon(pixbuf);
  g_object_unref(pixbuf);
}

}  // namespace

ApplicationBuilder& ApplicationBuilder::Register(std::unique_ptr<Facility> facility) {
  facilities_.push_back(std::move(facility));
  return *this;
}

ApplicationBuilder& ApplicationBuilder::SetStartupHook(StartupHook hook) {
  startup_hook_ = std::move(hook);
  return *this;
}

std::variant<std::unique_ptr<Application>, BuildError> ApplicationBuilder::Build(
    ApplicationContext context, std::vector<std::string> args) && {
  ChooseCompositingPath();
  // GTK reads no arguments of ours: the command line is handed on untouched.
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* display = std::getenv("DISPLAY");
    return BuildError{std::string("cannot open display: ") + (display ? display : "")};
  }
  if (context.default_window_icon) SetDefaultWindowIcon(*context.default_window_icon);
  std::unique_ptr<Application> app(new Application(std::move(context), std::move(args),
                                                   std::move(facilities_),
                                                   std::move(startup_hook_)));
  for (const auto& facility : app->facilities_) {
    if (auto error = facility->Initialise(*app)) {
      return BuildError{std::string(facility->Name()) + ": " + error->text};
    }
  }
  SetDefaultWindowIcon(app->context_.default_window_icon);
  return app;
}

Application::Application(ApplicationContext context, std::vector<std::string> args,
                         std::vector<std::unique_ptr<Facility>> facilities,
                         StartupHook startup_hook)
    : context_(std::move(context)),
      args_(std::move(args)),
      facilities_(std::move(facilities)),
      startup_hook_(std::move(startup_hook)),
      app_(g_application_new(std::string(Identifier).c_str(), G_APPLICATION_DEFAULT_FLAGS)) {}

Application::~Application() { g_object_unref(app_); }

int Application::Run() {
  g_signal_connect(app_, "activate", G_CALLBACK(OnActivate), this);
  g_signal_connect(app_, "shutdown", G_CALLBACK(OnShutdown), this);
  // The arguments were handed over (or ignored) while the application was
  // built; the local run needs only the program name.
  char* argv[] = {const_cast<char*>(args_.empty() ? "vexmor" : args_[0].c_str()), nullptr};
  return g_application_run(app_, 1, argv);
}

void Application::OnActivate(GApplication*, gpointer self) {
  auto* app = static_cast<Application*>(self);
  if (app->started_) return;
  app->started_ = true;
  if (app->startup_hook_) {
    if (auto error = app->startup_hook_(*app)) Fatal("Failed to setup app: " + error->text);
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
  registration->windows->Remove(registration->label);
  g_application_release(registration->app);
}

void DeleteRegistration(gpointer data, GClosure*) { delete static_cast<WindowRegistration*>(data); }

}  // namespace

void Application::AddWindow(std::string label, GtkWindow* window, WebKitWebView* web_view) {
  windows_->Add(label, WindowEntry{window, web_view});
  g_application_hold(app_);
  g_signal_connect_data(window, "destroy", G_CALLBACK(OnWindowDestroyed),
                        new WindowRegistration{windows_, label, app_}, DeleteRegistration,
                        GConnectFlags{});
  for (const auto& facility : facilities_) facility->WindowCreated(label, window);
  gtk_widget_show_all(GTK_WIDGET(window));
}

}  // namespace vexmor::platform
