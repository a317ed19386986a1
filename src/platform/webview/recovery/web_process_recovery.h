// The web process gone (a crash, an out-of-memory kill, a kill): the window
// reloads what it showed, at once; when it goes again within a short time
// (core/recovery/web_process_end.h), the shell's "page stopped" page takes the
// page's place instead, with a button that reloads it. Cookies live in the
// network process and are kept.
#pragma once

#include <webkit2/webkit2.h>

namespace vexmor::platform {

void AttachWebProcessRecovery(WebKitWebView* web_view);

}  // namespace vexmor::platform
