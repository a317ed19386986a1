/*
 * Queues a one-time callback on the GLib main loop, holding the view only weakly until it runs.
 */
#include "platform/webview/view_idle.h"

#include <utility>

namespace vexmor::platform {
namespace {

struct IdleStep {
  GWeakRef web_view;
  std::function<void(WebKitWebView*)> step;
};

gboolean RunStep(gpointer data) {
  auto* idle = static_cast<IdleStep*>(data);
  // The reference taken here keeps the view alive through the step, even if the step removes it
  // from its window.
  if (auto* web_view = static_cast<WebKitWebView*>(g_weak_ref_get(&idle->web_view))) {
    idle->step(web_view);
    g_object_unref(web_view);
  }
  g_weak_ref_clear(&idle->web_view);
  delete idle;
  return G_SOURCE_REMOVE;
}

}  // namespace

void WhenIdle(WebKitWebView* web_view, std::function<void(WebKitWebView*)> step) {
  auto* idle = new IdleStep{{}, std::move(step)};
  g_weak_ref_init(&idle->web_view, web_view);
  g_idle_add(RunStep, idle);
}

}  // namespace vexmor::platform
