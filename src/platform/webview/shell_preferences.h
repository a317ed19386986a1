// The shell's own preferences as the window uses them: read once when the
// window is built, written back (core/shell_settings_file.h) after each
// change. Used on the main thread only.
#pragma once

#include <filesystem>

#include "core/shell_settings_file.h"

namespace vexmor::platform {

class ShellPreferences {
 public:
  // Reads $XDG_CONFIG_HOME/<identifier>/settings.json; what cannot be used
  // falls back to the defaults.
  ShellPreferences();

  ShellSettings& settings() { return settings_; }
  const ShellSettings& settings() const { return settings_; }

  // Writes the settings; a failure keeps them in memory for the next try.
  void Save() const;

 private:
  std::filesystem::path file_;
  ShellSettings settings_;
};

}  // namespace vexmor::platform
