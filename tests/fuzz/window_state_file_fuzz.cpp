// The window state file is read from disk at every start: any bytes must give
// either a map or a rejection, and an accepted map must survive being written
// and read again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <variant>

#include "core/window_state/window_state_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto parsed = vexmor::ParseWindowState(text);
  if (const auto* map = std::get_if<vexmor::GeometryMap>(&parsed)) {
    const auto again = vexmor::ParseWindowState(vexmor::FormatWindowState(*map));
    const auto* reread = std::get_if<vexmor::GeometryMap>(&again);
    if (reread == nullptr || *reread != *map) std::abort();
  }
  return 0;
}
