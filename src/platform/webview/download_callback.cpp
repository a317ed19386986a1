#include "platform/webview/download_callback.h"

#include <optional>
#include <string>
#include <string_view>

#include "core/download_destination.h"

namespace vexmor::platform {
namespace {

gboolean OnDecideDestination(WebKitDownload* download, gchar* suggested_filename, gpointer) {
  const char* downloads_dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  // Without a download directory the engine keeps its own proposal.
  if (!downloads_dir) return FALSE;
  std::string destination = DownloadDestination(
      suggested_filename ? suggested_filename : "", std::string_view(downloads_dir),
      [](const std::string& path) { return g_file_test(path.c_str(), G_FILE_TEST_EXISTS) != 0; });
  gchar* uri = g_filename_to_uri(destination.c_str(), nullptr, nullptr);
  if (!uri) return FALSE;
  webkit_download_set_destination(download, uri);
  g_free(uri);
  return TRUE;
}

void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(OnDecideDestination), nullptr);
}

}  // namespace

void AttachDownloadCallback(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(OnDownloadStarted), nullptr);
}

}  // namespace vexmor::platform
