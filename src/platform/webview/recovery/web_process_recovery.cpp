/*
 * Decides what a web view shows after its web process has ended. Each attached view gets its own
 * Recovery record, which carries the time of the last crash from one signal to the next. The
 * handler maps WebKit's reason to a WebProcessEnd, and DecideAfterWebProcessEnd weighs that
 * against the time elapsed to choose between a reload and the stopped page.
 */
#include "platform/webview/recovery/web_process_recovery.h"

#include <chrono>
#include <optional>

#include "core/recovery/shell_pages.h"
#include "core/recovery/web_process_end.h"
#include "core/settings.h"
#include "platform/webview/recovery/shell_page.h"

namespace vexmor::platform {
namespace {

using Clock = std::chrono::steady_clock;

struct Recovery {
  std::optional<Clock::time_point> previous_crash;
};

WebProcessEnd EndFor(WebKitWebProcessTerminationReason reason) {
  switch (reason) {
    case WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT:
      return WebProcessEnd::ExceededMemory;
    case WEBKIT_WEB_PROCESS_TERMINATED_BY_API:
      return WebProcessEnd::EndedByShell;
    case WEBKIT_WEB_PROCESS_CRASHED:
    default:
      return WebProcessEnd::Crashed;
  }
}

void OnWebProcessTerminated(WebKitWebView* web_view, WebKitWebProcessTerminationReason reason,
                            gpointer data) {
  auto& recovery = *static_cast<Recovery*>(data);
  const WebProcessEnd end = EndFor(reason);
  const Clock::time_point now = Clock::now();
  std::optional<std::chrono::milliseconds> since_previous;
  // Left empty on the first crash, so the decision can tell "none before" from "just now".
  if (recovery.previous_crash)
    since_previous =
        std::chrono::duration_cast<std::chrono::milliseconds>(now - *recovery.previous_crash);
  // Must follow the subtraction above, or the elapsed time would come out as zero. An end the
  // shell asked for does not count as a crash.
  if (end != WebProcessEnd::EndedByShell) recovery.previous_crash = now;

  // What the window showed; for the shell's own pages, the page they stand for.
  const char* uri = webkit_web_view_get_uri(web_view);
  // WebKit gives a null URI when nothing was loaded. If the address does not parse, the handler
  // reloads even when the decision was to show the stopped page.
  const std::optional<url::Url> shown = url::Url::Parse(uri ? uri : "");
  if (DecideAfterWebProcessEnd(end, since_previous) == AfterWebProcessEnd::ShowPageStopped &&
      shown) {
    ShowShellPage(web_view, PageStoppedPage(*shown), uri, PageStoppedPagePath);
    return;
  }
  // A new web process starts for the reload.
  webkit_web_view_reload(web_view);
}

// Runs when GLib drops the closure, on disconnect or with the view, so the record lives as long as
// its handler.
void DeleteRecovery(gpointer data, GClosure*) { delete static_cast<Recovery*>(data); }

}  // namespace

void AttachWebProcessRecovery(WebKitWebView* web_view) {
  g_signal_connect_data(web_view, "web-process-terminated", G_CALLBACK(OnWebProcessTerminated),
                        new Recovery{}, DeleteRecovery, GConnectFlags{});
}

}  // namespace vexmor::platform
