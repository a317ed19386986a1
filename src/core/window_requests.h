// The core's view of the running application: requests to a window, named by
// its label, that any thread may make. The platform queues them to the event
// loop; the caller never waits and never learns the outcome. A request for a
// label that has no window does nothing.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace vexmor {

struct WindowRequest {
  enum class Kind { Navigate, Unminimize, Show, Focus };
  Kind kind;
  std::string url;  // for Navigate only
  std::string
      activation_token;  // for Focus only: the desktop's token for the start that asked, if any
};

class ApplicationHandle {
 public:
  virtual ~ApplicationHandle() = default;
  virtual std::unique_ptr<ApplicationHandle> Clone() const = 0;
  virtual void RequestWindow(std::string_view label, WindowRequest request) = 0;
};

// Unminimises, shows and focuses the window labelled "main", in that order;
// each request is made whatever became of the one before. The focus carries
// `activation_token`, with which the desktop lets the focus move.
void FocusMainWindow(ApplicationHandle& app, std::string activation_token = {});

}  // namespace vexmor
