// The shell's own preferences as the window uses them: read once when the
// window is built; each change is written back (core/preferences/preferences_file.h)
// off the main thread once changes pause, and whatever is still waiting when
// the application ends is written before it exits. Used on the main thread
// only.
#pragma once

#include <gio/gio.h>

#include "core/preferences/preferences_file.h"
#include "core/storage/coalesced_writer.h"

namespace vexmor::platform {

class ShellPreferences {
 public:
  // Reads $XDG_CONFIG_HOME/<identifier>/settings.json; what cannot be used
  // falls back to the defaults. The last change is flushed when
  // `application` shuts down (without one, when this is destroyed).
  explicit ShellPreferences(GApplication* application);
  ~ShellPreferences();
  ShellPreferences(const ShellPreferences&) = delete;
  ShellPreferences& operator=(const ShellPreferences&) = delete;

  Preferences& values() { return values_; }
  const Preferences& values() const { return values_; }

  // Queues the preferences for writing; a failed write keeps them in memory for
  // the next change.
  void Save();

 private:
  static void OnShutdown(GApplication*, gpointer self);

  GApplication* application_;
  gulong shutdown_handler_ = 0;
  StoredFile file_;  // after the read, used on the writer's thread only
  Preferences values_;
  CoalescedWriter writer_;
};

}  // namespace vexmor::platform
