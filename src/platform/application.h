// The application on GTK: built from registered facilities and a start-up
// hook, it owns the GApplication (its name on the session bus), the windows
// (found by label) and the ApplicationContext, and runs the event loop.
//
// A plain GApplication rather than a GtkApplication: the latter's start-up
// makes synchronous D-Bus calls (session manager, portals) that can start
// services and hold up the first load, for features the shell does not use.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <gtk/gtk.h>

#include "core/application_context.h"
#include "core/problem.h"
#include "core/window_requests.h"
#include "platform/facility.h"
#include "platform/window_directory.h"

namespace vexmor::platform {

class Application;

// Called once on the main thread when the application is first activated, as
// its event loop starts; an error ends the program with
// "Failed to setup app: <error>".
using StartupHook = std::function<std::optional<Problem>(Application&)>;

class ApplicationBuilder {
 public:
  // Facilities are initialised in the order in which they are registered.
  ApplicationBuilder& Register(std::unique_ptr<Facility> facility);
  ApplicationBuilder& SetStartupHook(StartupHook hook);

  // Creates the GApplication, initialises the facilities (a later start
  // hands over and ends in the first of them) and opens the display. `args`
  // is the command line as the process got it.
  std::variant<std::unique_ptr<Application>, Problem> Build(ApplicationContext context,
                                                            std::vector<std::string> args) &&;

 private:
  std::vector<std::unique_ptr<Facility>> facilities_;
  StartupHook startup_hook_;
};

class Application {
 public:
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Runs the event loop until the last window is closed; returns the exit
  // status (0). SIGTERM, SIGINT and SIGHUP end it as closing the windows does.
  int Run();

  // Asks every window to close, as the window manager's close button does, so
  // that the state is saved and the loop ends; with no window, ends the loop.
  // Later calls while the end is under way do nothing.
  void EndInOrder();
  // Whether EndInOrder has begun: its closes are not the user's to question.
  bool ending() const { return ending_; }

  GApplication* g_application() const { return app_; }
  const ApplicationContext& context() const { return context_; }
  const std::vector<std::string>& args() const { return args_; }

  // A handle that any thread may use for window requests.
  std::unique_ptr<ApplicationHandle> Handle() const;

  // Registers a built window under `label`, tells the facilities about it and
  // shows it. The window stays registered until it is destroyed. Before the
  // first window is shown, the default window icon is made (a later start,
  // which shows none, never decodes it) and set on every window without one.
  void AddWindow(std::string label, GtkWindow* window, GtkWidget* web_view, LoadUri load_uri);

  // The registered facility of type T, or nullptr.
  template <typename T>
  T* FindFacility() const {
    for (const auto& facility : facilities_)
      if (auto* found = dynamic_cast<T*>(facility.get())) return found;
    return nullptr;
  }

 private:
  friend class ApplicationBuilder;
  Application(ApplicationContext context, std::vector<std::string> args,
              std::vector<std::unique_ptr<Facility>> facilities, StartupHook startup_hook);

  static void OnActivate(GApplication*, gpointer self);
  static void OnShutdown(GApplication*, gpointer self);
  void MakeDefaultWindowIconOnce();

  ApplicationContext context_;
  std::vector<std::string> args_;
  std::vector<std::unique_ptr<Facility>> facilities_;
  StartupHook startup_hook_;
  std::shared_ptr<WindowDirectory> windows_ = std::make_shared<WindowDirectory>();
  GApplication* app_ = nullptr;
  bool started_ = false;
  bool ending_ = false;
  bool icon_made_ = false;
};

}  // namespace vexmor::platform
