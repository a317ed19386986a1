// The shell's preferences file is read from disk at every start: any bytes must
// give preferences without a crash, and what was read must survive being
// written and read again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/preferences/preferences_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const vexmor::PreferencesRead read = vexmor::ParsePreferences(text);
  const vexmor::PreferencesRead again =
      vexmor::ParsePreferences(vexmor::FormatPreferences(read.preferences));
  if (!again.problems.empty() || again.preferences.zoom != read.preferences.zoom ||
      again.preferences.permissions != read.preferences.permissions)
    std::abort();
  return 0;
}
