// The window state file: a JSON object whose members are window labels and
// whose values are records of exactly ten members (width, height, x, y,
// prev_x, prev_y as integers; maximized, visible, decorated, fullscreen as
// true or false).
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/problem.h"
#include "core/storage/stored_file.h"
#include "core/window_state/geometry_record.h"

namespace vexmor {

// Why a file was rejected or could not be written. The shell never shows it:
// the platform logs it at debug level, and tests tell one rejection from
// another by it.
// Why a file that was read cannot be used, as the name of the file set aside
// says it.
inline constexpr std::string_view StateFileNotJson = "not-json";
inline constexpr std::string_view StateFileRejected = "rejected";

// The file in the per-user configuration directory (XDG_CONFIG_HOME):
// <directory>/<identifier>/.window-state.json.
std::filesystem::path WindowStateFilePath(const std::filesystem::path& config_directory);

// Reading rules:
//   1. the document is any valid JSON (RFC 8259), with any whitespace;
//   2. its top level is an object, and every member value is an object;
//   3. a record has each of the ten members exactly once;
//   4. the six numbers are integers within their field's range (width and
//      height unsigned 32-bit, the others signed 32-bit);
//   5. the four flags are true or false;
//   6. members with other names are ignored, whatever their value;
//   7. a label that appears twice keeps its last record.
// Any broken rule rejects the whole document.
std::variant<GeometryMap, Problem> ParseWindowState(std::string_view text);

// The file's layout: two-space indentation, ": " after each name, record
// members in their fixed order, "{}" for an empty map, no final newline.
std::string FormatWindowState(const GeometryMap& map);

// Reads the file and notes in `file` what its next write must respect
// (core/storage/stored_file.h): one that cannot be read is never written over, one
// that breaks a rule is set aside before the next write. A missing file is
// an empty map.
std::variant<GeometryMap, Problem> ReadWindowStateFile(StoredFile& file);

// Creates the file's directory with its parents, writes the map to a temporary
// file in that directory, flushes it to the disk and renames it over the
// file: whatever fails, the previous file stays whole. Gives the problem, if
// any.
std::optional<Problem> WriteWindowStateFile(StoredFile& file, const GeometryMap& map);

}  // namespace vexmor
