// The cookie jar of earlier versions: the engine's SQLite file (libsoup's
// moz_cookies table), read once so that its user stays signed in.
#pragma once

#include <filesystem>
#include <variant>
#include <vector>

#include "core/cookies/cookie_file.h"
#include "core/problem.h"

namespace vexmor::platform {

// The persistent cookies the file holds (session cookies were never written
// to it), or why it could not be read.
std::variant<std::vector<StoredCookie>, Problem> ReadLegacyCookies(
    const std::filesystem::path& file);

}  // namespace vexmor::platform
