#include "core/window_requests.h"

#include "core/settings.h"

namespace vexmor {

void FocusMainWindow(ApplicationHandle& app) {
  app.RequestWindow(MainWindowLabel, {WindowRequest::Kind::Unminimize, {}});
  app.RequestWindow(MainWindowLabel, {WindowRequest::Kind::Show, {}});
  app.RequestWindow(MainWindowLabel, {WindowRequest::Kind::Focus, {}});
}

}  // namespace vexmor
