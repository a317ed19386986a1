/*
 * Centres a window on a monitor area, working out each axis separately.
 */
#include "core/window_state/window_placement.h"

#include <algorithm>
#include <cstdint>

namespace vexmor {
namespace {

std::int32_t Centre(std::int32_t origin, std::uint32_t area, std::uint32_t length) {
  // Signed 64-bit arithmetic keeps an oversized length from wrapping: area 1920 with length 2000
  // gives 0, with 800 gives 1120.
  const std::int64_t spare = std::max<std::int64_t>(0, std::int64_t{area} - length);
  return static_cast<std::int32_t>(std::min<std::int64_t>(origin + spare / 2, INT32_MAX));
}

}  // namespace

PhysicalPosition CentredWithin(const MonitorArea& area, PhysicalSize size) {
  return {Centre(area.origin.x, area.size.width, size.width),
          Centre(area.origin.y, area.size.height, size.height)};
}

}  // namespace vexmor
