#include "platform/webview/main_window.h"

#include <cstdlib>
#include <string>

#include "core/log_url.h"
#include "core/navigation/service_origin.h"
#include "core/product.h"
#include "core/settings.h"
#include "platform/desktop_color_scheme.h"
#include "platform/hardware_acceleration.h"
#include "platform/opener.h"
#include "platform/private_profile.h"
#include "platform/webview/command_bridge.h"
#include "platform/webview/cookie_jar.h"
#include "platform/webview/downloads/download_callback.h"
#include "platform/webview/navigation/navigation_callback.h"
#include "platform/webview/navigation/open_failed_bar.h"
#include "platform/webview/page/context_menu.h"
#include "platform/webview/page/page_keys.h"
#include "platform/webview/page/page_notifications.h"
#include "platform/webview/page/page_zoom.h"
#include "platform/webview/page/permission_prompt.h"
#include "platform/webview/page/spelling.h"
#include "platform/webview/page/window_close.h"
#include "platform/webview/recovery/recovery.h"
#include "platform/webview/web_process_extension.h"
#include "platform/webview/web_profile.h"
#include "platform/webview/window_content.h"
#include "platform/window_state/gtk_geometry_window.h"

namespace vexmor::platform {
namespace {

constexpr int InnerWidth = 1280;
constexpr int InnerHeight = 820;
constexpr int MinimumWidth = 380;
constexpr int MinimumHeight = 520;

// VEXMOR_URL, or nullopt when it is unset or not valid UTF-8.
std::optional<std::string_view> ServiceOriginOverride() {
  const char* value = std::getenv("VEXMOR_URL");
  if (!value || !g_utf8_validate(value, -1, nullptr)) return std::nullopt;
  return std::string_view(value);
}

// The marker, in the main frame of every page, before the page's own scripts.
WebKitUserContentManager* MakeContentManager() {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  WebKitUserScript* marker = webkit_user_script_new(
      std::string(DesktopMarkerScript).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, marker);
  webkit_user_script_unref(marker);
  return content;
}

// The developer tools only for a developer of the web application, whose
// service runs on this machine; camera, microphone and screen sharing for
// the service, behind the permission prompt.
WebKitSettings* MakeSettings(const url::Url& service_origin) {
  WebKitSettings* settings = webkit_settings_new();
  // window.open without a click reaches the new-window callback too, which
  // hands it to the browser (within the rate limit) instead of the engine
  // dropping it unseen.
  webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
  webkit_settings_set_enable_developer_extras(settings, IsLocalServer(service_origin));
  webkit_settings_set_enable_media_stream(settings, TRUE);
  if (!MachineOffersGpu()) {
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  return settings;
}

GtkWindow* MakeWindow(WebKitWebView* web_view) {
  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  // The page's own title never reaches the window.
  gtk_window_set_title(window, std::string(ProductName).c_str());
  gtk_window_set_default_size(window, InnerWidth, InnerHeight);
  GdkGeometry minimum{};
  minimum.min_width = MinimumWidth;
  minimum.min_height = MinimumHeight;
  gtk_window_set_geometry_hints(window, nullptr, &minimum, GDK_HINT_MIN_SIZE);
  // Centred where the client places its windows. Elsewhere the compositor
  // places them, and GTK's centring would only ask for the pointer's
  // position, which a seat without a pointer cannot give.
  if (ClientPlacesWindows(gtk_widget_get_display(GTK_WIDGET(window)))) {
    gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  }
  gtk_container_add(GTK_CONTAINER(window), MakeWindowContent(web_view));
  return window;
}

void LoadUri(GtkWidget* web_view, const char* uri) {
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(web_view), uri);
}

std::optional<Problem> BuildMainWindow(Application& app) {
  const url::Url service_origin = ResolveServiceOrigin(ServiceOriginOverride());
  const std::string start_url = StartUrl(service_origin).Serialize();

  auto* opener = app.FindFacility<OpenerFacility>();
  if (!opener) return Problem{"the opener facility is not registered"};
  auto* profile = app.FindFacility<PrivateProfile>();
  if (!profile) return Problem{"the private-profile facility is not registered"};

  FollowDesktopColorScheme();
  WebKitWebContext* context = MakeWebContext(app.context().assets);
  // The network process resolves the service's host while the web process
  // starts, so the first request does not wait for the name.
  if (const auto domain = service_origin.DomainName()) {
    webkit_web_context_prefetch_dns(context, std::string(*domain).c_str());
  }
  if (auto failure = AttachWebProcessExtension(context, service_origin)) {
    g_object_unref(context);
    return Problem{*failure};
  }
  AttachDownloadCallback(context, app, *opener);
  WebKitUserContentManager* content = MakeContentManager();
  WebKitSettings* settings = MakeSettings(service_origin);
  auto* web_view =
      WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                   "user-content-manager", content, "settings", settings, nullptr));
  g_object_unref(settings);

  const std::string label(MainWindowLabel);
  AttachCommandBridge(content, web_view, label, app.context().permissions);
  g_object_unref(content);
  AttachFrameDownloadRule(web_view);
  AttachNavigationCallback(web_view, app.Handle(), service_origin, *opener);
  AttachRecovery(web_view, service_origin);
  AttachUnshowableResponseDownloads(web_view);
  AttachContextMenu(web_view, service_origin, *opener);
  TurnOnSpellingOnceLoaded(web_view);
  AttachOpenFailedBar(web_view, *opener);
  // The window's preferences live as long as the process.
  auto* preferences = new ShellPreferences(app.g_application());
  ApplyKeptZoom(web_view, *preferences);
  AttachPermissionPrompt(web_view, service_origin, *preferences);
  AttachPageNotifications(web_view, app.g_application(), app.Handle(), *preferences);

  // The load starts once the stored cookies are in the engine: at once when
  // there are none to wait for, before the window exists, so the engine's
  // processes come up while GTK builds and maps the window.
  g_object_ref(web_view);
  KeepCookies(context, app.g_application(), *profile, [web_view, start_url] {
    webkit_web_view_load_uri(web_view, start_url.c_str());
    g_debug("main window: load of %s started", LoggedUrl(start_url).c_str());
    g_object_unref(web_view);
  });
  g_object_unref(context);

  GtkWindow* window = MakeWindow(web_view);
  AttachPageKeys(window, web_view, *preferences, *AttachFindBar(web_view));
  // Before the facilities see the window, so its close handler runs first.
  AttachWindowClose(window, web_view, [&app] { return app.ending(); });
  app.AddWindow(label, window, GTK_WIDGET(web_view), LoadUri);
  // Typing right after the start reaches the page.
  gtk_widget_grab_focus(GTK_WIDGET(web_view));
  g_debug("main window: shown");
  return std::nullopt;
}

}  // namespace
}  // namespace vexmor::platform

extern "C" void vexmor_open_main_window(vexmor::platform::Application* app,
                                        std::optional<vexmor::Problem>* result) {
  *result = vexmor::platform::BuildMainWindow(*app);
}
