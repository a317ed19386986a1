// A facility of the application: a named piece of the framework that the
// builder sets up in registration order and that follows the windows and the
// end of the application.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <gtk/gtk.h>

#include "core/problem.h"

namespace vexmor::platform {

class Application;

class Facility {
 public:
  virtual ~Facility() = default;

  // The registered name ("single-instance", "window-state", "opener").
  virtual std::string_view Name() const = 0;

  // Called once while the application is built, in registration order,
  // before the display is opened (GTK is not initialised yet) and before any
  // window exists. An error stops the build.
  virtual std::optional<Problem> Initialise(Application& app) = 0;

  // Called on the main thread for every window the application creates, after
  // it is built and before it is shown.
  virtual void WindowCreated(std::string_view /*label*/, GtkWindow* /*window*/) {}

  // Called on the main thread once the event loop has ended and every window
  // is gone, before the process exits.
  virtual void ApplicationEnded() {}
};

}  // namespace vexmor::platform
