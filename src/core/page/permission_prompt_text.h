// What the permission prompt says: "<host> запрашивает разрешение: <what>".
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/page/permission_answer.h"
#include "url/url.h"

namespace vexmor {

// A host longer than this is shortened in its middle.
inline constexpr std::size_t MaxPromptHostLength = 48;

// The host as the prompt names it: the serialised host with a port that is
// not the scheme's default ("127.0.0.1:8080"), never user information. A
// longer host than MaxPromptHostLength keeps its start and its end, with
// "…" between: the end always keeps the last two labels whole, the part
// that names the site that really asks.
std::string PromptHost(const url::Url& page);

std::string PermissionPromptText(const url::Url& page, const std::vector<PermissionKind>& kinds);

}  // namespace vexmor
