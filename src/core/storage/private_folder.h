// The shell's own folders (its data, cache and configuration, each named by
// the identifier) are for the user alone: mode 0700. A missing one is made
// so, with its parents made as usual; an existing one that others may enter
// is tightened. Only the folder itself is touched, never a parent, and never
// what it holds.
#pragma once

#include <sys/types.h>
#include <filesystem>
#include <optional>

#include "core/problem.h"

namespace vexmor {

// The mode a folder of the shell's own is given, or nullopt when `mode`
// (its permission bits) already lets no one but the user in.
std::optional<mode_t> PrivateFolderMode(mode_t mode);

// Makes `folder` (not a parent) 0700, creating it and its missing parents.
std::optional<Problem> MakePrivateFolder(const std::filesystem::path& folder);

}  // namespace vexmor
