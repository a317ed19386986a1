#include "platform/window_state.h"

namespace vexmor::platform {
namespace {

// Registered in its place; restoring, tracking and saving come with the
// geometry binding.
class WindowState final : public Facility {
 public:
  std::string_view Name() const override { return "window-state"; }
  std::optional<FacilityError> Initialise(Application&) override { return std::nullopt; }
};

}  // namespace

std::unique_ptr<Facility> MakeWindowStateFacility() { return std::make_unique<WindowState>(); }

}  // namespace vexmor::platform
