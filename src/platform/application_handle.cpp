#include "platform/application_handle.h"

#include <string>

#include <gdk/gdkx.h>

#include "platform/activation_token.h"

namespace vexmor::platform {
namespace {

struct QueuedRequest {
  std::shared_ptr<WindowDirectory> windows;
  std::string label;
  WindowRequest request;
};

// A request from another start or a background thread comes with no user
// event; on X11 the server's current time lets the window manager grant the
// focus rather than refuse it as focus stealing.
guint32 PresentTime(GtkWindow* window) {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  if (surface && GDK_IS_X11_WINDOW(surface)) return gdk_x11_get_server_time(surface);
  return GDK_CURRENT_TIME;
}

void CarryOut(const WindowEntry& entry, const WindowRequest& request) {
  switch (request.kind) {
    case WindowRequest::Kind::Navigate:
      entry.load_uri(entry.web_view, request.url.c_str());
      break;
    case WindowRequest::Kind::Unminimize:
      gtk_window_deiconify(entry.window);
      break;
    case WindowRequest::Kind::Show:
      gtk_widget_show(GTK_WIDGET(entry.window));
      break;
    case WindowRequest::Kind::Focus:
      if (!request.activation_token.empty())
        SetActivationToken(entry.window, request.activation_token);
      // The keys go to the page again, wherever they were before.
      gtk_widget_grab_focus(entry.web_view);
      gtk_window_present_with_time(entry.window, PresentTime(entry.window));
      break;
  }
}

gboolean RunQueuedRequest(gpointer data) {
  auto* queued = static_cast<QueuedRequest*>(data);
  if (const WindowEntry* entry = queued->windows->Find(queued->label))
    CarryOut(*entry, queued->request);
  return G_SOURCE_REMOVE;
}

void DeleteQueuedRequest(gpointer data) { delete static_cast<QueuedRequest*>(data); }

}  // namespace

std::unique_ptr<ApplicationHandle> GtkApplicationHandle::Clone() const {
  return std::make_unique<GtkApplicationHandle>(windows_);
}

void GtkApplicationHandle::RequestWindow(std::string_view label, WindowRequest request) {
  auto* queued = new QueuedRequest{windows_, std::string(label), std::move(request)};
  // On the thread that runs the main loop the request is carried out at once;
  // from any other thread it becomes an idle source on the main context. Unlike
  // g_main_context_invoke, this never runs GTK on the calling thread when the
  // loop happens not to hold the context (before it starts, after it ends).
  if (g_main_context_is_owner(g_main_context_default())) {
    RunQueuedRequest(queued);
    DeleteQueuedRequest(queued);
    return;
  }
  g_idle_add_full(G_PRIORITY_DEFAULT, RunQueuedRequest, queued, DeleteQueuedRequest);
}

}  // namespace vexmor::platform
