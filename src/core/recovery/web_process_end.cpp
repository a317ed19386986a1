/*
 * Chooses between a reload and the stopped page from how the process ended and how recently it
 * crashed before.
 */
#include "core/recovery/web_process_end.h"

#include "core/settings.h"

namespace vexmor {

AfterWebProcessEnd DecideAfterWebProcessEnd(
    WebProcessEnd end, std::optional<std::chrono::milliseconds> since_previous_crash) {
  if (end == WebProcessEnd::EndedByShell) return AfterWebProcessEnd::Reload;  // rule 1
  // A first crash has no previous one and reloads; so does a crash exactly 30 s after the last.
  if (since_previous_crash && *since_previous_crash < WebProcessCrashLoopWindow)
    return AfterWebProcessEnd::ShowPageStopped;  // rule 2
  return AfterWebProcessEnd::Reload;             // rule 3
}

}  // namespace vexmor
