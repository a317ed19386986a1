/*
 * Reads the preferences into memory at construction, then hands formatted copies of them to a
 * delayed writer, which the application's shutdown signal flushes.
 */
#include "platform/webview/preferences/shell_preferences.h"

#include "core/settings.h"

namespace vexmor::platform {

ShellPreferences::ShellPreferences(GApplication* application)
    : application_(application),
      file_(PreferencesFilePath(g_get_user_config_dir())),
      writer_(PreferencesWriteDelay, [this](const std::string& content) {
        if (auto problem = file_.Write(content))
          g_debug("preferences not saved: %s", problem->what.c_str());
      }) {
  // Read here before anything is submitted, so the writer's callback cannot be using file_ at the
  // same time.
  PreferencesRead read = ReadPreferencesFile(file_);
  for (const std::string& problem : read.problems) g_debug("preferences: %s", problem.c_str());
  values_ = std::move(read.preferences);
  if (application_) {
    shutdown_handler_ = g_signal_connect(application_, "shutdown", G_CALLBACK(OnShutdown), this);
  }
}

// The writer's destructor writes what still waits.
ShellPreferences::~ShellPreferences() {
  // The handler holds a plain pointer to this object. Without an application the id stays 0 and
  // there is nothing to disconnect.
  if (shutdown_handler_) g_signal_handler_disconnect(application_, shutdown_handler_);
}

// The text is formatted at the call, so a change made to values() afterwards needs another Save.
void ShellPreferences::Save() { writer_.Submit(FormatPreferences(values_)); }

void ShellPreferences::OnShutdown(GApplication*, gpointer self) {
  static_cast<ShellPreferences*>(self)->writer_.Flush();
}

}  // namespace vexmor::platform
