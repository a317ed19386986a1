/*
 * Checks a limiter that admits a fixed number of opens within any one-second window. The caller
 * passes the time in, so the tests step through a second without sleeping.
 */
#include "core/navigation/open_rate_limit.h"

#include <gtest/gtest.h>

namespace vexmor {
namespace {

using namespace std::chrono_literals;

TEST(OpenRateLimit, AdmitsAFewPerSecondAndDropsTheRest) {
  OpenRateLimit limit(3);
  const auto t0 = OpenRateLimit::Clock::time_point{} + 100s;
  struct Step {
    std::chrono::milliseconds at;
    bool admitted;
    const char* why;
  };
  // The steps share one limiter and must stay in time order. At 1000ms both opens from 0ms expire,
  // leaving the one from 10ms, so two more fit. At 1010ms that one goes too.
  const Step steps[] = {
      {0ms, true, "first"},
      {0ms, true, "second at the same moment"},
      {10ms, true, "third"},
      {20ms, false, "fourth within the second is dropped"},
      {999ms, false, "still within a second of the first"},
      {1000ms, true, "the first two have left the window"},
      {1000ms, true, "so has the second"},
      {1001ms, false, "the third is still in it"},
      {1010ms, true, "now it has left"},
      {5000ms, true, "after a pause"},
  };
  for (const Step& step : steps) EXPECT_EQ(limit.Admit(t0 + step.at), step.admitted) << step.why;
}

TEST(OpenRateLimit, DroppedOpensDoNotCount) {
  OpenRateLimit limit(1);
  const auto t0 = OpenRateLimit::Clock::time_point{} + 100s;
  EXPECT_TRUE(limit.Admit(t0));
  // Tries every 10ms up to 990ms, all inside the first open's second.
  for (int i = 1; i < 100; ++i) EXPECT_FALSE(limit.Admit(t0 + i * 10ms));
  EXPECT_TRUE(limit.Admit(t0 + 1s)) << "a flood of dropped opens does not push the window on";
}

}  // namespace
}  // namespace vexmor
