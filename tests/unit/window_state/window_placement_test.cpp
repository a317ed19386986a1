/*
 * Checks CentredWithin against a table of work areas and window sizes, each paired with the exact
 * top-left position expected.
 */
#include "core/window_state/window_placement.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vexmor {
namespace {

TEST(WindowPlacement, CentredWithinTheArea) {
  const struct {
    const char* why;
    MonitorArea area;
    PhysicalSize size;
    // The area's origin plus half the spare space on each axis: 1920 - 1280 leaves 640, so x is
    // 320. An odd spare pixel rounds down, no spare space gives the origin itself, and 2147483000
    // + 2000000000 is held at 2147483647.
    PhysicalPosition expected;
  } cases[] = {
      {"a monitor at the origin", {{0, 0}, {1920, 1080}}, {1280, 820}, {320, 130}},
      {"a second monitor to the right", {{1920, 0}, {1920, 1080}}, {1280, 820}, {2240, 130}},
      {"a monitor left of and above the origin",
       {{-2560, -200}, {2560, 1440}},
       {1280, 820},
       {-1920, 110}},
      {"a work area below a top panel", {{0, 32}, {1920, 1048}}, {1280, 820}, {320, 146}},
      {"an odd spare pixel goes right and down", {{0, 0}, {1281, 821}}, {1280, 820}, {0, 0}},
      {"wider and taller than the area: its top-left corner",
       {{100, 50}, {1024, 600}},
       {1280, 820},
       {100, 50}},
      {"only wider: centred in the other direction", {{0, 0}, {1024, 1080}}, {1280, 820}, {0, 130}},
      {"far-out values stay within 32 bits",
       {{2147483000, 0}, {4000000000u, 100}},
       {0, 100},
       {2147483647, 0}},
      {"the widest area from the lowest origin",
       {{INT32_MIN, INT32_MIN}, {UINT32_MAX, UINT32_MAX}},
       {1, 0},
       {-1, -1}},
  };
  for (const auto& c : cases) EXPECT_EQ(CentredWithin(c.area, c.size), c.expected) << c.why;
}

}  // namespace
}  // namespace vexmor
