// What the window does when the web process that showed its page is gone.
//
//   rule 1: ended by the shell itself (to reload a page that stopped
//           answering): reload; this end does not count as a crash;
//   rule 2: crashed or killed (out of memory, a signal) within
//           WebProcessCrashLoopWindow of the previous crash: show the
//           "page stopped" page instead of reloading into a loop;
//   rule 3: any other crash: reload what was shown, at once.
#pragma once

#include <chrono>
#include <optional>

namespace vexmor {

enum class WebProcessEnd { Crashed, ExceededMemory, EndedByShell };
enum class AfterWebProcessEnd { Reload, ShowPageStopped };

// `since_previous_crash`: the time since the previous crash or kill of this
// window's web process, nullopt when there was none.
AfterWebProcessEnd DecideAfterWebProcessEnd(
    WebProcessEnd end, std::optional<std::chrono::milliseconds> since_previous_crash);

}  // namespace vexmor
