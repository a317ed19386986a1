#include "platform/downloads/file_manager.h"

#include <gio/gio.h>

#include <memory>

namespace vexmor::platform {
namespace {

constexpr char FileManagerName[] = "org.freedesktop.FileManager1";
constexpr char FileManagerPath[] = "/org/freedesktop/FileManager1";

// One request: the file to show and, if no file manager takes it, its
// folder for the opener.
struct ShowRequest {
  std::string file_uri;
  std::string folder_uri;
  Opener* opener;
};

std::string FileUri(const char* path) {
  gchar* uri = g_filename_to_uri(path, nullptr, nullptr);
  std::string text = uri ? uri : "";
  g_free(uri);
  return text;
}

void OnShown(GObject* bus, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ShowRequest> request(static_cast<ShowRequest*>(data));
  GError* error = nullptr;
  if (GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error)) {
    g_variant_unref(reply);
    return;
  }
  g_error_free(error);  // no file manager on the bus, or it refused
  request->opener->Open(request->folder_uri);
}

void OnBus(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<ShowRequest> request(static_cast<ShowRequest*>(data));
  GDBusConnection* bus = g_bus_get_finish(result, nullptr);
  if (!bus) {
    request->opener->Open(request->folder_uri);
    return;
  }
  const gchar* uris[] = {request->file_uri.c_str(), nullptr};
  g_dbus_connection_call(bus, FileManagerName, FileManagerPath, FileManagerName, "ShowItems",
                         g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                         nullptr, OnShown, request.release());
  g_object_unref(bus);
}

}  // namespace

void ShowInFileManager(const std::string& path, Opener& opener) {
  gchar* folder = g_path_get_dirname(path.c_str());
  auto request =
      std::make_unique<ShowRequest>(ShowRequest{FileUri(path.c_str()), FileUri(folder), &opener});
  g_free(folder);
  if (request->file_uri.empty()) {
    opener.Open(request->folder_uri);
    return;
  }
  // The application's own connection, handed over without blocking the main
  // thread.
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, OnBus, request.release());
}

}  // namespace vexmor::platform
