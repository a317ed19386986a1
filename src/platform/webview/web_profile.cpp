/*
 * Builds the web context in dependency order: directories, data manager, context, cookie storage,
 * then sandbox and asset scheme. The result is ready for web views, with its website data and
 * cache kept under the application's own directories.
 */
#include "platform/webview/web_profile.h"

#include <string>

#include "core/product.h"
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

}  // namespace

WebKitWebContext* MakeWebContext(const AssetTable& assets) {
  const std::string data_dir = UnderIdentifier(g_get_user_data_dir());
  const std::string cache_dir = UnderIdentifier(g_get_user_cache_dir());
  WebKitWebsiteDataManager* data_manager = webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data_manager);

  // Without persistent storage, cookies would live only as long as the process.
  const std::string cookies = data_dir + "/cookies.sqlite";
  webkit_cookie_manager_set_persistent_storage(
      webkit_website_data_manager_get_cookie_manager(data_manager), cookies.c_str(),
      WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  // The context holds its own reference to the data manager, so the one from creation is released.
  g_object_unref(data_manager);

  webkit_web_context_set_sandbox_enabled(context, TRUE);
  RegisterAssetScheme(context, assets);
  return context;
}

}  // namespace vexmor::platform
