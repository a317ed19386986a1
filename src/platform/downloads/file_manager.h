// Showing a file in the desktop's file manager.
#pragma once

#include <string>

#include "core/open_external.h"

namespace vexmor::platform {

// Asks the file manager on the session bus (org.freedesktop.FileManager1,
// ShowItems) to show the file at `path` selected in its folder, without
// waiting. Where none answers, the folder is opened through `opener` instead.
void ShowInFileManager(const std::string& path, Opener& opener);

}  // namespace vexmor::platform
