/*
 * Brings the main window forward with three separate requests; the token moves into the last, the
 * only kind that carries one.
 */
#include "core/window_requests.h"

#include "core/settings.h"

#include <utility>

namespace vexmor {

void FocusMainWindow(ApplicationHandle& app, std::string activation_token) {
  app.RequestWindow(MainWindowLabel, {WindowRequest::Kind::Unminimize, {}, {}});
  app.RequestWindow(MainWindowLabel, {WindowRequest::Kind::Show, {}, {}});
  app.RequestWindow(MainWindowLabel, {WindowRequest::Kind::Focus, {}, std::move(activation_token)});
}

}  // namespace vexmor
