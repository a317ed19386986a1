/*
 * Pins the wait before the next load attempt as a function of the time since the failure and an
 * optional Retry-After. The first two tests check exact values, and the last one checks that the
 * schedule without Retry-After never steps back.
 */
#include "core/recovery/load_retry_schedule.h"

#include <gtest/gtest.h>

namespace vexmor {
namespace {

using std::chrono::milliseconds;
using namespace std::chrono_literals;

TEST(LoadRetryDelay, EveryTwoSecondsForAMinuteThenBacksOffToOnceAMinute) {
  struct Case {
    milliseconds since_failure;
    milliseconds expected;
    const char* why;
  };
  // Past the first minute the delay is half the excess, held between 2s and 60s: at 70s it is (70
  // - 60) / 2 = 5s, and at 180s it is exactly 60s, where the cap takes over.
  const Case cases[] = {
      {0ms, 2s, "at once after the failure"},
      {1999ms, 2s, "within the first minute"},
      {59999ms, 2s, "the last moment of the first minute"},
      {60s, 2s, "the back-off starts from the first interval"},
      {64s, 2s, "half of the time past the minute is still below 2 s"},
      {70s, 5s, "half the time past the first minute"},
      {120s, 30s, "two minutes in"},
      {180s, 60s, "reaches once a minute"},
      {3600s, 60s, "never waits longer than a minute"},
      {milliseconds::max() / 4, 60s, "no overflow far out"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LoadRetryDelay(c.since_failure), c.expected) << c.why;
  }
}

TEST(LoadRetryDelay, RetryAfterTakesThePlaceOfTheScheduleWithinItsBounds) {
  // Retry-After replaces the schedule even when it is shorter: at 120s the schedule says 30s, but
  // a value of 5s wins. The limits of 2s and 60s still apply to it.
  const struct {
    milliseconds since_failure;
    std::optional<std::chrono::seconds> retry_after;
    milliseconds expected;
    const char* why;
  } cases[] = {
      {0ms, std::nullopt, 2s, "none: the schedule"},
      {120s, std::nullopt, 30s, "none: the schedule, later on"},
      {0ms, 10s, 10s, "longer than the schedule's first interval"},
      {120s, 5s, 5s, "shorter than the schedule's delay by then"},
      {0ms, 0s, 2s, "no wait is still the first interval, never a tight loop"},
      {0ms, 3600s, 60s, "capped at the longest interval"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LoadRetryDelay(c.since_failure, c.retry_after), c.expected) << c.why;
}

TEST(LoadRetryDelay, NeverShrinksAsTimeGoesOn) {
  milliseconds previous = LoadRetryDelay(0ms);
  // Runs well past 180s, where the cap is reached, so both joins of the curve, at one minute and
  // at the cap, are crossed in steps of 250ms.
  for (milliseconds t = 0ms; t < 400s; t += 250ms) {
    const milliseconds delay = LoadRetryDelay(t);
    EXPECT_GE(delay, previous) << "at " << t.count() << " ms";
    previous = delay;
  }
}

}  // namespace
}  // namespace vexmor
