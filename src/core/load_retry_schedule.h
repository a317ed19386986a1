// When a page that failed to load is tried again while the load error page
// shows: every LoadRetryFirstInterval during the first LoadRetryFirstPeriod,
// then backing off smoothly (half the time past that period) to once every
// LoadRetryLongestInterval. A network that comes back is tried at once; that
// is the platform's part.
#pragma once

#include <chrono>

namespace vexmor {

// The wait before the next try, for a page that first failed `since_failure` ago.
std::chrono::milliseconds LoadRetryDelay(std::chrono::milliseconds since_failure);

}  // namespace vexmor
