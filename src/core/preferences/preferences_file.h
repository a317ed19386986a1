// The shell's own preferences, $XDG_CONFIG_HOME/<identifier>/settings.json:
//
//   {
//     "zoom": 1.25,
//     "permissions": {
//       "https://vexmor.com": {"notifications": "allow", "camera": "deny"}
//     }
//   }
//
// Reading rules:
//   1. a missing file, a file that is not a JSON object or one that cannot be
//      read gives the defaults (core/storage/stored_file.h: one that cannot be read is
//      never written over, one that is not a JSON object is set aside before
//      the next write); a member nested deeper than 64 levels is not kept,
//      the other members are;
//   2. "zoom" is a number within the zoom steps (30% to 300%), else the
//      default zoom;
//   3. "permissions" is an object of origins, each an object of kind names
//      with "allow" or "deny"; an origin, kind or answer that is not is
//      skipped, the rest is kept;
//   4. other members are kept as they are and written back unchanged.
// Every part that is not used is named in `problems`; the shell never shows
// them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/page/permission_answer.h"
#include "core/page/zoom_steps.h"
#include "core/storage/stored_file.h"

namespace vexmor {

struct Preferences {
  double zoom = DefaultZoom;
  PermissionAnswers permissions;
  // Members the shell does not know, as (name, JSON text), in file order.
  std::vector<std::pair<std::string, std::string>> other_members;
};

struct PreferencesRead {
  Preferences preferences;
  std::vector<std::string> problems;
  // Why the whole text cannot be used ("not-json", "too-deep",
  // "not-an-object"), as the name of the file set aside says it.
  std::optional<std::string> unusable;
};

std::filesystem::path PreferencesFilePath(const std::filesystem::path& config_directory);

PreferencesRead ParsePreferences(std::string_view text);

// Two-space indentation, the known members first, no final newline.
std::string FormatPreferences(const Preferences& preferences);

// Reads the file and notes in `file` what its next write must respect. The
// preferences are written as FormatPreferences gives them, through
// `file.Write`, like the window state file.
PreferencesRead ReadPreferencesFile(StoredFile& file);

}  // namespace vexmor
