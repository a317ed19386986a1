// The download callback: every download proceeds and is saved in the XDG
// download directory, never over an existing file.
#pragma once

#include <webkit2/webkit2.h>

namespace vexmor::platform {

void AttachDownloadCallback(WebKitWebContext* context);

}  // namespace vexmor::platform
