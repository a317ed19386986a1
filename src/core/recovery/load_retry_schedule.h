// When a page that failed to load is tried again while the load error page
// shows: every LoadRetryFirstInterval during the first LoadRetryFirstPeriod,
// then backing off smoothly (half the time past that period) to once every
// LoadRetryLongestInterval. A network that comes back is tried at once; that
// is the platform's part.
#pragma once

#include <chrono>
#include <optional>

namespace vexmor {

// The wait before the next try, for a page that first failed `since_failure` ago.
std::chrono::milliseconds LoadRetryDelay(std::chrono::milliseconds since_failure);

// The same for a page whose answer said when to come back (Retry-After): that
// wait, kept within LoadRetryFirstInterval and LoadRetryLongestInterval, so
// that neither "0" nor a date far ahead leaves the schedule; without one, the
// schedule's delay.
std::chrono::milliseconds LoadRetryDelay(std::chrono::milliseconds since_failure,
                                         std::optional<std::chrono::seconds> retry_after);

}  // namespace vexmor
