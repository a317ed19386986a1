/*
 * Loads the shell's settings on construction and writes them back on Save; problems in either go
 * to the debug log and are not passed to the caller.
 */
#include "platform/webview/shell_preferences.h"

#include <glib.h>

namespace vexmor::platform {

ShellPreferences::ShellPreferences() : file_(ShellSettingsFilePath(g_get_user_config_dir())) {
  ShellSettingsRead read = ReadShellSettingsFile(file_);
  for (const std::string& problem : read.problems) g_debug("settings: %s", problem.c_str());
  settings_ = std::move(read.settings);
}

void ShellPreferences::Save() const {
  if (auto problem = WriteShellSettingsFile(file_, settings_))
    g_debug("settings not saved: %s", problem->what.c_str());
}

}  // namespace vexmor::platform
