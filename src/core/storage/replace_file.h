// Small files that must survive a crash, a kill or a full disk whole: written
// through a temporary file in the same directory (mode 0600), flushed and
// renamed over the old one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/problem.h"

namespace vexmor {

// Why a file could not be read or written, with the path and the system's
// reason.
// Creates the file's directory with its parents, writes `bytes` to a
// temporary file beside `file`, flushes it to the disk and renames it over
// `file`: whatever fails, the previous file stays whole and no temporary file
// is left behind.
std::optional<Problem> ReplaceFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace vexmor
