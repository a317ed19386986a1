// Small files that must survive a crash, a kill or a full disk whole: read
// only when they are regular files, written through a temporary file in the
// same directory (mode 0600), flushed and renamed over the old one.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vexmor {

// Why a file could not be read or written, with the path and the system's
// reason.
struct FileProblem {
  std::string what;
};

// The whole content of `file`. Opened without blocking, so that a pipe in the
// file's place cannot stall the caller; anything but a regular file is a
// problem.
std::variant<std::string, FileProblem> ReadRegularFile(const std::filesystem::path& file);

// Creates the file's directory with its parents, writes `bytes` to a
// temporary file beside `file`, flushes it to the disk and renames it over
// `file`: whatever fails, the previous file stays whole and no temporary file
// is left behind.
std::optional<FileProblem> ReplaceFile(const std::filesystem::path& file, std::string_view bytes);

}  // namespace vexmor
