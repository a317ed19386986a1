// The process-wide count of sign-in starts. Each start that got its listening
// port adds 1 and gives the new value to its listener; a listener whose value
// no longer equals the counter has been superseded and stops.
#pragma once

#include <atomic>
#include <cstdint>

namespace vexmor {

extern std::atomic<uint64_t> SignInGeneration;

}  // namespace vexmor
