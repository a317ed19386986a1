// Any Retry-After value a service may send: the reading never crashes and
// never gives a wait below zero or beyond a day.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/recovery/error_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace std::chrono_literals;
  const std::string_view value(reinterpret_cast<const char*>(data), size);
  const auto wait =
      vexmor::ParseRetryAfter(value, std::chrono::system_clock::time_point{784111777s});
  if (wait && (*wait < 0s || *wait > 86400s)) std::abort();
  return 0;
}
