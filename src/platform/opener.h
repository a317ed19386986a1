// The "opener" facility: hands URIs to the desktop's default handler for
// their scheme (GIO, following mimeapps.list), without waiting, and says
// which it could not open.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gio/gio.h>

#include "core/open_external.h"
#include "platform/facility.h"

namespace vexmor::platform {

class OpenerFacility final : public Facility, public Opener {
 public:
  std::string_view Name() const override { return "opener"; }
  std::optional<Problem> Initialise(Application&) override { return std::nullopt; }

  // A failure (no handler, a handler that fails to start) is logged and told
  // to the failure listener, if one is set.
  void Open(const std::string& uri) override;

  // Called on the main thread with each URI the system could not open.
  void SetFailureListener(std::function<void(const std::string& uri)> listener) {
    failure_listener_ = std::move(listener);
  }

 private:
  static void OnLaunched(GObject*, GAsyncResult* result, gpointer data);

  std::function<void(const std::string&)> failure_listener_;
};

}  // namespace vexmor::platform
