#include "platform/webview/web_profile.h"

#include <string>

#include "core/product.h"
#include "core/settings.h"
#include "platform/webview/asset_scheme.h"

namespace vexmor::platform {
namespace {

std::string UnderIdentifier(const char* base) {
  // GLib allocates the path, so it is copied into a string and freed here; the temporary
  // identifier lives until the call returns.
  gchar* path = g_build_filename(base, std::string(Identifier).c_str(), nullptr);
  std::string result(path);
  g_free(path);
  return result;
}

// The engine's default lets a web process grow to the machine's memory (at
// most 3 GB) before it gives anything back; see WebProcessMemoryLimitMegabytes.
WebKitMemoryPressureSettings* WebProcessMemoryPressure() {
  WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
  webkit_memory_pressure_settings_set_memory_limit(settings, WebProcessMemoryLimitMegabytes);
  webkit_memory_pressure_settings_set_conservative_threshold(settings,
                                                             WebProcessMemoryConservativeThreshold);
  webkit_memory_pressure_settings_set_strict_threshold(settings, WebProcessMemoryStrictThreshold);
  webkit_memory_pressure_settings_set_kill_threshold(settings, 0);
  webkit_memory_pressure_settings_set_poll_interval(
      settings, static_cast<double>(WebProcessMemoryPollInterval.count()));
  return settings;
}

// One application, no browsing: the back-forward cache and the memory cache
// sized for a document browser rather than for a web browser's many sites.
void UseSingleApplicationCaches(WebKitWebContext* context) {
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_BROWSER);
}

}  // namespace

WebKitWebContext* MakeWebContext(const AssetTable& assets) {
  const std::string data_dir = UnderIdentifier(g_get_user_data_dir());
  const std::string cache_dir = UnderIdentifier(g_get_user_cache_dir());
  WebKitWebsiteDataManager* data_manager = webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
  WebKitMemoryPressureSettings* memory = WebProcessMemoryPressure();
  WebKitWebContext* context =
      WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "website-data-manager", data_manager,
                                      "memory-pressure-settings", memory, nullptr));
  webkit_memory_pressure_settings_free(memory);
  UseSingleApplicationCaches(context);
  // No persistent storage for the cookie manager: the engine keeps cookies in
  // memory only, and the shell stores them (platform/webview/cookie_jar.h).
  g_object_unref(data_manager);

  webkit_web_context_set_sandbox_enabled(context, TRUE);
  RegisterAssetScheme(context, assets);
  return context;
}

}  // namespace vexmor::platform
