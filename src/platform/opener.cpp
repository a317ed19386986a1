#include "platform/opener.h"

#include <gio/gio.h>

#include "platform/hardware_acceleration.h"

namespace vexmor::platform {
namespace {

// A failure is only logged: nothing waits for the handler.
void LogLaunchResult(GObject*, GAsyncResult* result, gpointer data) {
  char* uri = static_cast<char*>(data);
  GError* error = nullptr;
  if (!g_app_info_launch_default_for_uri_finish(result, &error)) {
    g_debug("cannot open %s: %s", uri, error->message);
    g_error_free(error);
  }
  g_free(uri);
}

}  // namespace

void OpenerFacility::Open(const std::string& uri) {
  // The handler (the user's browser, mail program) starts with the user's
  // environment, not with the shell's own rendering choices.
  GAppLaunchContext* launch = g_app_launch_context_new();
  for (const std::string& name : CompositingVariablesSet()) {
    g_app_launch_context_unsetenv(launch, name.c_str());
  }
  g_app_info_launch_default_for_uri_async(uri.c_str(), launch, nullptr, LogLaunchResult,
                                          g_strdup(uri.c_str()));
  g_object_unref(launch);
}

}  // namespace vexmor::platform
