// A page cannot flood the browser: of the URLs it sends out without a click
// in the main frame (new windows, scripted and redirected navigations
// refused in the web process), at most UnpromptedOpensPerSecond are handed
// on in any second; the rest are dropped.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

namespace vexmor {

class OpenRateLimit {
 public:
  using Clock = std::chrono::steady_clock;

  explicit OpenRateLimit(std::size_t per_second);

  // Whether an open at `now` may go ahead; an admitted one counts.
  bool Admit(Clock::time_point now);

 private:
  std::size_t per_second_;
  std::deque<Clock::time_point> admitted_;  // within the last second, oldest first
};

}  // namespace vexmor
