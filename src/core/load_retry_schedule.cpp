/*
 * Derives the wait from the age of the failure alone, so no count of tries has to be kept.
 */
#include "core/load_retry_schedule.h"

#include <algorithm>

#include "core/settings.h"

namespace vexmor {

std::chrono::milliseconds LoadRetryDelay(std::chrono::milliseconds since_failure) {
  if (since_failure < LoadRetryFirstPeriod) return LoadRetryFirstInterval;
  // Just past the first period half the excess is close to zero; the lower bound holds the wait at
  // the first interval until the excess reaches twice that interval.
  return std::clamp((since_failure - LoadRetryFirstPeriod) / 2, LoadRetryFirstInterval,
                    LoadRetryLongestInterval);
}

}  // namespace vexmor
