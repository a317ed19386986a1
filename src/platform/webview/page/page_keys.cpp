#include "platform/webview/page/page_keys.h"

#include <string>
#include <string_view>

#include "platform/webview/page/key_press.h"
#include "platform/webview/page/page_zoom.h"

namespace vexmor::platform {
namespace {

constexpr guint BackButton = 8;
constexpr guint ForwardButton = 9;

// Owned by the web view; the handlers on the window and the content manager
// are connected for as long as the web view lives.
struct PageKeys {
  WebKitWebView* web_view;
  ShellPreferences* preferences;
  FindBar* find_bar;
  double scrolled = 0;  // smooth Ctrl+wheel scrolling not yet turned into a step
};

constexpr char PageKeysKey[] = "vexmor-page-keys";

PageKeys& KeysOf(gpointer web_view) {
  return *static_cast<PageKeys*>(g_object_get_data(G_OBJECT(web_view), PageKeysKey));
}

// The window the web view is in, if it is in one yet.
GtkWindow* WindowOf(PageKeys& keys) {
  GtkWidget* window = gtk_widget_get_toplevel(GTK_WIDGET(keys.web_view));
  return GTK_IS_WINDOW(window) ? GTK_WINDOW(window) : nullptr;
}

void Print(PageKeys& keys) {
  g_autoptr(WebKitPrintOperation) operation = webkit_print_operation_new(keys.web_view);
  webkit_print_operation_run_dialog(operation, WindowOf(keys));
}

bool IsFullscreen(GtkWindow* window) {
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  return surface && (gdk_window_get_state(surface) & GDK_WINDOW_STATE_FULLSCREEN);
}

// Leaving full screen, the window manager gives back the size and place the
// window had before, which the window state keeps too.
void ToggleFullscreen(GtkWindow* window) {
  if (IsFullscreen(window)) {
    gtk_window_unfullscreen(window);
  } else {
    gtk_window_fullscreen(window);
  }
}

void CarryOut(PageKeys& keys, KeyAction action) {
  WebKitWebView* web_view = keys.web_view;
  switch (action) {
    case KeyAction::None:
    case KeyAction::CloseFind:
      break;
    case KeyAction::Reload:
      webkit_web_view_reload(web_view);
      break;
    case KeyAction::ReloadBypassingCache:
      webkit_web_view_reload_bypass_cache(web_view);
      break;
    case KeyAction::Back:
      webkit_web_view_go_back(web_view);
      break;
    case KeyAction::Forward:
      webkit_web_view_go_forward(web_view);
      break;
    case KeyAction::ZoomIn:
      ChangePageZoom(web_view, *keys.preferences, ZoomChange::In);
      break;
    case KeyAction::ZoomOut:
      ChangePageZoom(web_view, *keys.preferences, ZoomChange::Out);
      break;
    case KeyAction::ZoomReset:
      ChangePageZoom(web_view, *keys.preferences, ZoomChange::Reset);
      break;
    case KeyAction::Find:
      OpenFindBar(*keys.find_bar);
      break;
    case KeyAction::FindNext:
      FindNextMatch(*keys.find_bar);
      break;
    case KeyAction::FindPrevious:
      FindPreviousMatch(*keys.find_bar);
      break;
    case KeyAction::Print:
      Print(keys);
      break;
    case KeyAction::CloseWindow:
      // As the window manager's close button: the state is saved on the way.
      if (GtkWindow* window = WindowOf(keys)) gtk_window_close(window);
      break;
    case KeyAction::ToggleFullscreen:
      if (GtkWindow* window = WindowOf(keys)) ToggleFullscreen(window);
      break;
  }
}

// Every key press and release in the window, before any widget: a shortcut
// on a layout whose letters are not Latin reaches the page with the Latin
// keysym in its place, so the page sees keyCode 80 for Ctrl+P also when the
// layout gives "з" there, and the key comes back here as Ctrl+P when the
// page leaves it.
gboolean OnAnyKey(GtkWidget*, GdkEventKey* event, gpointer) {
  GiveShortcutKeysym(event);
  return FALSE;
}

// Reached only by keys that neither the page nor the focused widget took.
gboolean OnKeyPress(GtkWidget*, GdkEventKey* event, gpointer web_view) {
  auto& keys = KeysOf(web_view);
  const KeyAction action = KeyActionFor(KeyPressOf(event), KeyPlace::Page);
  if (action == KeyAction::None) return FALSE;
  CarryOut(keys, action);
  return TRUE;
}

gboolean OnButtonPress(GtkWidget* web_view, GdkEventButton* event, gpointer) {
  auto& keys = KeysOf(web_view);
  if (event->type != GDK_BUTTON_PRESS) return FALSE;
  if (event->button == BackButton) {
    webkit_web_view_go_back(keys.web_view);
    return TRUE;
  }
  if (event->button == ForwardButton) {
    webkit_web_view_go_forward(keys.web_view);
    return TRUE;
  }
  return FALSE;
}

// Ctrl+wheel: one step per wheel notch; smooth scrolling adds up to notches.
gboolean OnScroll(GtkWidget* web_view, GdkEventScroll* event, gpointer) {
  auto& keys = KeysOf(web_view);
  const guint held = event->state & (GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_MOD1_MASK);
  if (held != GDK_CONTROL_MASK) return FALSE;
  double steps = 0;
  switch (event->direction) {
    case GDK_SCROLL_UP:
      steps = -1;
      break;
    case GDK_SCROLL_DOWN:
      steps = 1;
      break;
    case GDK_SCROLL_SMOOTH:
      keys.scrolled += event->delta_y;
      if (keys.scrolled <= -1 || keys.scrolled >= 1) {
        steps = keys.scrolled;
        keys.scrolled = 0;
      }
      break;
    default:
      return FALSE;
  }
  if (steps < 0) ChangePageZoom(keys.web_view, *keys.preferences, ZoomChange::In);
  if (steps > 0) ChangePageZoom(keys.web_view, *keys.preferences, ZoomChange::Out);
  return TRUE;
}

// Alt+Left and Alt+Right never come back from the engine: its own caret and
// scroll commands take every arrow key the page left alone. A script in a
// world of the shell's own, which pages cannot reach, sees the key after the
// page's listeners and reports it when the page did not prevent it.
constexpr char HistoryKeysWorld[] = "vexmor-shell";
constexpr char HistoryKeysHandler[] = "vexmor-history-keys";
constexpr char HistoryKeysScript[] = R"(addEventListener('keydown', function (event) {
  if (!event.isTrusted || !event.altKey || event.ctrlKey || event.shiftKey || event.metaKey) return;
  if (event.key !== 'ArrowLeft' && event.key !== 'ArrowRight') return;
  setTimeout(function () {
    if (!event.defaultPrevented)
      window.webkit.messageHandlers['vexmor-history-keys'].postMessage(event.key);
  });
}, true);)";

void OnHistoryKey(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer web_view) {
  g_autofree gchar* key = jsc_value_to_string(webkit_javascript_result_get_js_value(result));
  const std::string_view name(key ? key : "");
  const std::uint32_t keysym = name == "ArrowLeft"    ? GDK_KEY_Left
                               : name == "ArrowRight" ? GDK_KEY_Right
                                                      : 0;
  if (keysym)
    CarryOut(KeysOf(web_view), KeyActionFor({keysym, Modifiers{.alt = true}}, KeyPlace::Page));
}

// The content manager can outlive the web view (a page's process holds it):
// its handler goes with the web view.
void AttachHistoryKeys(WebKitWebView* web_view) {
  WebKitUserContentManager* content = webkit_web_view_get_user_content_manager(web_view);
  g_autoptr(WebKitUserScript) script = webkit_user_script_new_for_world(
      HistoryKeysScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, HistoryKeysWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_content_manager_register_script_message_handler_in_world(content, HistoryKeysHandler,
                                                                       HistoryKeysWorld);
  g_signal_connect_object(content,
                          (std::string("script-message-received::") + HistoryKeysHandler).c_str(),
                          G_CALLBACK(OnHistoryKey), web_view, GConnectFlags{});
}

void DeletePageKeys(gpointer data) { delete static_cast<PageKeys*>(data); }

}  // namespace

void AttachPageKeys(GtkWindow* window, WebKitWebView* web_view, ShellPreferences& preferences,
                    FindBar& find_bar) {
  g_object_set_data_full(G_OBJECT(web_view), PageKeysKey,
                         new PageKeys{web_view, &preferences, &find_bar}, DeletePageKeys);
  for (const char* signal : {"key-press-event", "key-release-event"})
    g_signal_connect(window, signal, G_CALLBACK(OnAnyKey), nullptr);
  g_signal_connect_object(window, "key-press-event", G_CALLBACK(OnKeyPress), web_view,
                          G_CONNECT_AFTER);
  // The engine gives the back and forward buttons to no page (nor back), so
  // they are the shell's before the engine sees them.
  g_signal_connect(web_view, "button-press-event", G_CALLBACK(OnButtonPress), nullptr);
  g_signal_connect_after(web_view, "scroll-event", G_CALLBACK(OnScroll), nullptr);
  AttachHistoryKeys(web_view);
}

}  // namespace vexmor::platform
