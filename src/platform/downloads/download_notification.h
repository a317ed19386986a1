// The desktop notification of a download that finished while the window was
// not in front; activating it brings the main window back.
#pragma once

#include <gio/gio.h>

#include <memory>
#include <string_view>

#include "core/window_requests.h"

namespace vexmor::platform {

// Adds the application action that the notification activates ("app.show-
// downloads"): it focuses the main window through `app_handle`.
void AddShowDownloadsAction(GApplication* app, std::unique_ptr<ApplicationHandle> app_handle);

// Sends "Загрузка завершена" naming the file. GLib hands it to the desktop's
// notification service on the session bus; a later one replaces it.
void NotifyDownloadFinished(GApplication* app, std::string_view name);

}  // namespace vexmor::platform
