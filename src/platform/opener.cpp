#include "platform/opener.h"

#include <gio/gio.h>

namespace vexmor::platform {
namespace {

void IgnoreLaunchResult(GObject*, GAsyncResult* result, gpointer) {
  g_app_info_launch_default_for_uri_finish(result, nullptr);
}

}  // namespace

void OpenerFacility::Open(const std::string& uri) {
  g_app_info_launch_default_for_uri_async(uri.c_str(), nullptr, nullptr, IgnoreLaunchResult,
                                          nullptr);
}

}  // namespace vexmor::platform
