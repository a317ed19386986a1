/*
 * Limits opens with a sliding one-second window of admitted times; refused ones are not recorded,
 * so a flood does not prolong its own wait.
 */
#include "core/navigation/open_rate_limit.h"

namespace vexmor {

OpenRateLimit::OpenRateLimit(std::size_t per_second) : per_second_(per_second) {}

bool OpenRateLimit::Admit(Clock::time_point now) {
  // Only the front is tested, which needs calls in time order; an open exactly one second old no
  // longer counts.
  while (!admitted_.empty() && now - admitted_.front() >= std::chrono::seconds(1))
    admitted_.pop_front();
  if (admitted_.size() >= per_second_) return false;
  admitted_.push_back(now);
  return true;
}

}  // namespace vexmor
