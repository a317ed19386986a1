#include "platform/opener.h"

#include <gio/gio.h>

#include "core/log_url.h"
#include "platform/hardware_acceleration.h"

namespace vexmor::platform {
namespace {

struct Launch {
  OpenerFacility* opener;
  std::string uri;
};

}  // namespace

void OpenerFacility::OnLaunched(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Launch> launch(static_cast<Launch*>(data));
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri_finish(result, &error)) return;
  g_debug("cannot open %s: %s", LoggedUrl(launch->uri).c_str(), error->message);
  g_error_free(error);
  if (launch->opener->failure_listener_) launch->opener->failure_listener_(launch->uri);
}

void OpenerFacility::Open(const std::string& uri) {
  // The handler (the user's browser, mail program) starts with the user's
  // environment, not with the shell's own rendering choices.
  GAppLaunchContext* launch = g_app_launch_context_new();
  for (const std::string& name : CompositingVariablesSet()) {
    g_app_launch_context_unsetenv(launch, name.c_str());
  }
  // The facility lives as long as the process, past every launch.
  g_app_info_launch_default_for_uri_async(uri.c_str(), launch, nullptr, OnLaunched,
                                          new Launch{this, uri});
  g_object_unref(launch);
}

}  // namespace vexmor::platform
