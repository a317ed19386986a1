#include "core/page/zoom_steps.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vexmor {
namespace {

TEST(ZoomSteps, StepsRunFromThirtyToThreeHundredThroughOneHundred) {
  EXPECT_DOUBLE_EQ(ZoomSteps.front(), 0.3);
  EXPECT_DOUBLE_EQ(ZoomSteps.back(), 3.0);
  for (std::size_t i = 1; i < ZoomSteps.size(); ++i) EXPECT_LT(ZoomSteps[i - 1], ZoomSteps[i]);
  EXPECT_NE(std::find(ZoomSteps.begin(), ZoomSteps.end(), DefaultZoom), ZoomSteps.end());
}

TEST(ZoomSteps, InAndOut) {
  struct Case {
    const char* why;
    double from, in, out;
  };
  const Case cases[] = {
      {"from 100%", 1.0, 1.1, 0.9},
      {"at the top the level stays", 3.0, 3.0, 2.75},
      {"at the bottom the level stays", 0.3, 0.5, 0.3},
      {"a level between steps goes to the neighbouring steps", 1.2, 1.25, 1.1},
      {"a step read back from text with a rounding error", 1.1000000000000001, 1.25, 1.0},
      {"just below a step counts as the step", 1.2499999999, 1.5, 1.1},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(ZoomIn(c.from), c.in) << c.why;
    EXPECT_DOUBLE_EQ(ZoomOut(c.from), c.out) << c.why;
  }
}

TEST(ZoomSteps, LevelsTheShellCanShow) {
  EXPECT_TRUE(IsZoomLevel(1.0));
  EXPECT_TRUE(IsZoomLevel(0.3));
  EXPECT_TRUE(IsZoomLevel(3.0));
  EXPECT_TRUE(IsZoomLevel(1.3));
  EXPECT_FALSE(IsZoomLevel(0.29));
  EXPECT_FALSE(IsZoomLevel(3.01));
  EXPECT_FALSE(IsZoomLevel(0));
  EXPECT_FALSE(IsZoomLevel(-1));
  EXPECT_FALSE(IsZoomLevel(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_FALSE(IsZoomLevel(std::numeric_limits<double>::infinity()));
}

}  // namespace
}  // namespace vexmor
