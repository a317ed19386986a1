// The shell's settings file is read from disk at every start: any bytes must
// give settings without a crash, and what was read must survive being
// written and read again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/preferences/preferences_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const vexmor::ShellSettingsRead read = vexmor::ParseShellSettings(text);
  const vexmor::ShellSettingsRead again =
      vexmor::ParseShellSettings(vexmor::FormatShellSettings(read.settings));
  if (!again.problems.empty() || again.settings.zoom != read.settings.zoom ||
      again.settings.permissions != read.settings.permissions)
    std::abort();
  return 0;
}
