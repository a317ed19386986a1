// The remembered geometry of one window, in physical (device) pixels of the
// desktop's coordinate space, and the map of all such records by window label.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace vexmor {

// The facility's aspects as bits of one set, all six tracked: nothing reads
// them, since the rules track every aspect; they name the facility's setting.
enum class GeometryAspect : std::uint32_t {
  Size = 1,
  Position = 2,
  Maximized = 4,
  Visible = 8,
  Decorations = 16,
  Fullscreen = 32
};
inline constexpr std::uint32_t TrackedGeometryAspects = 63;

struct PhysicalSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  friend bool operator==(const PhysicalSize&, const PhysicalSize&) = default;
};

struct PhysicalPosition {
  std::int32_t x = 0;
  std::int32_t y = 0;
  friend bool operator==(const PhysicalPosition&, const PhysicalPosition&) = default;
};

// The record kept for one window. Member order is the order of the file.
struct SavedGeometry {
  std::uint32_t width = 0;   // inner width
  std::uint32_t height = 0;  // inner height
  std::int32_t x = 0;        // outer position, left
  std::int32_t y = 0;        // outer position, top
  std::int32_t prev_x = 0;   // x before the window's latest move
  std::int32_t prev_y = 0;   // y before the window's latest move
  bool maximized = false;
  bool visible = true;
  bool decorated = true;
  bool fullscreen = false;

  friend bool operator==(const SavedGeometry&, const SavedGeometry&) = default;
};

// A record equal to the default counts as no saved state.
bool IsDefaultGeometry(const SavedGeometry& record);

// Every record of the process, keyed by window label.
using GeometryMap = std::map<std::string, SavedGeometry, std::less<>>;

}  // namespace vexmor
