#include "platform/webview/shell_preferences.h"

#include <glib.h>

namespace vexmor::platform {

ShellPreferences::ShellPreferences()
    : file_(ShellSettingsFilePath(g_get_user_config_dir())),
      settings_(ReadShellSettingsFile(file_).settings) {}

void ShellPreferences::Save() const { WriteShellSettingsFile(file_, settings_); }

}  // namespace vexmor::platform
