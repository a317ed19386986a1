// The core's ApplicationHandle on GTK: window requests, made from any thread,
// carried out on the main loop; the caller never waits.
#pragma once

#include <memory>

#include "core/window_requests.h"
#include "platform/window_directory.h"

namespace vexmor::platform {

class GtkApplicationHandle final : public ApplicationHandle {
 public:
  explicit GtkApplicationHandle(std::shared_ptr<WindowDirectory> windows)
      : windows_(std::move(windows)) {}

  std::unique_ptr<ApplicationHandle> Clone() const override;
  void RequestWindow(std::string_view label, WindowRequest request) override;

 private:
  // Shared so that a request queued from a background thread stays valid
  // whatever becomes of the application object.
  std::shared_ptr<WindowDirectory> windows_;
};

}  // namespace vexmor::platform
