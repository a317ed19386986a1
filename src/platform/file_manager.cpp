/*
 * Asks the session bus's file manager to select a file and falls back to opening its folder.
 * ShowInFileManager takes the fallback itself when there is no bus or no file URI; otherwise it
 * sends the call, and OnShown decides once the reply arrives. The FolderFallback travels as the
 * call's user data, so the folder is still known after the caller has returned.
 */
#include "platform/file_manager.h"

#include <gio/gio.h>

#include <memory>

namespace vexmor::platform {
namespace {

constexpr char FileManagerName[] = "org.freedesktop.FileManager1";
constexpr char FileManagerPath[] = "/org/freedesktop/FileManager1";

struct FolderFallback {
  std::string folder_uri;
  // Not owned; it has to live until the reply arrives, because OnShown may still use it.
  Opener* opener;
};

std::string FileUri(const char* path) {
  gchar* uri = g_filename_to_uri(path, nullptr, nullptr);
  // Empty when the conversion fails, as it does for a path that is not absolute.
  std::string text = uri ? uri : "";
  g_free(uri);
  return text;
}

void OnShown(GObject* bus, GAsyncResult* result, gpointer data) {
  // Takes ownership back from the pending call, so the fallback is freed on both paths.
  std::unique_ptr<FolderFallback> fallback(static_cast<FolderFallback*>(data));
  GError* error = nullptr;
  if (GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error)) {
    g_variant_unref(reply);
    return;
  }
  g_error_free(error);  // no file manager on the bus, or it refused
  fallback->opener->Open(fallback->folder_uri);
}

}  // namespace

void ShowInFileManager(const std::string& path, Opener& opener) {
  gchar* folder = g_path_get_dirname(path.c_str());
  auto fallback = std::make_unique<FolderFallback>(FolderFallback{FileUri(folder), &opener});
  g_free(folder);
  const std::string file_uri = FileUri(path.c_str());
  // The application's own connection: the bus is connected already.
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus || file_uri.empty()) {
    if (bus) g_object_unref(bus);
    opener.Open(fallback->folder_uri);
    return;
  }
  const gchar* uris[] = {file_uri.c_str(), nullptr};
  g_dbus_connection_call(bus, FileManagerName, FileManagerPath, FileManagerName, "ShowItems",
                         g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                         nullptr, OnShown, fallback.release());
  g_object_unref(bus);
}

}  // namespace vexmor::platform
