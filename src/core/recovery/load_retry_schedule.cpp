/*
 * Computes the wait before the next try from the time since the failure, or from Retry-After when
 * there is one.
 */
#include "core/recovery/load_retry_schedule.h"

#include <algorithm>

#include "core/settings.h"

namespace vexmor {

std::chrono::milliseconds LoadRetryDelay(std::chrono::milliseconds since_failure) {
  if (since_failure < LoadRetryFirstPeriod) return LoadRetryFirstInterval;
  // At 90 s this gives (90 - 60) / 2 = 15 s; the clamp holds 2 s until 64 s and 60 s from 180 s
  // on.
  return std::clamp((since_failure - LoadRetryFirstPeriod) / 2, LoadRetryFirstInterval,
                    LoadRetryLongestInterval);
}

std::chrono::milliseconds LoadRetryDelay(std::chrono::milliseconds since_failure,
                                         std::optional<std::chrono::seconds> retry_after) {
  if (!retry_after) return LoadRetryDelay(since_failure);
  return std::clamp<std::chrono::milliseconds>(*retry_after, LoadRetryFirstInterval,
                                               LoadRetryLongestInterval);
}

}  // namespace vexmor
