#include "platform/webview/web_profile.h"

#include <string>

#include "core/product.h"
#include "platform/webview/asset_scheme.h"

namespace vexmor::platform {
namespace {

std::string UnderIdentifier(const char* base) {
  gchar* path = g_build_filename(base, std::string(Identifier).c_str(), nullptr);
  std::string result(path);
  g_free(path);
  return result;
}

}  // namespace

WebKitWebContext* MakeWebContext(const AssetTable& assets) {
  const std::string data_dir = UnderIdentifier(g_get_user_data_dir());
  const std::string cache_dir = UnderIdentifier(g_get_user_cache_dir());
  WebKitWebsiteDataManager* data_manager = webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data_manager);
  // No persistent storage for the cookie manager: the engine keeps cookies in
  // memory only, and the shell stores them (platform/webview/cookie_jar.h).
  g_object_unref(data_manager);

  webkit_web_context_set_sandbox_enabled(context, TRUE);
  RegisterAssetScheme(context, assets);
  return context;
}

}  // namespace vexmor::platform
