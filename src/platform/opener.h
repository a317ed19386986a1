// The "opener" facility: hands URIs to the desktop's default handler for
// their scheme (GIO, following mimeapps.list), without waiting.
#pragma once

#include <memory>
#include <string>

#include "core/open_external.h"
#include "platform/facility.h"

namespace vexmor::platform {

class OpenerFacility final : public Facility, public Opener {
 public:
  std::string_view Name() const override { return "opener"; }
  std::optional<FacilityError> Initialise(Application&) override { return std::nullopt; }

  // Every failure (no handler, a handler that fails to start) is ignored.
  void Open(const std::string& uri) override;
};

}  // namespace vexmor::platform
