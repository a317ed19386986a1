/*
 * Lets a URL out to the system only when its scheme is on a fixed list; one with another scheme,
 * such as "file", is dropped without telling the caller.
 */
#include "core/open_external.h"

#include <algorithm>

#include "core/settings.h"

namespace vexmor {

bool IsHandedOverScheme(std::string_view scheme) {
  // The match is exact, so the scheme must already be in lower case.
  return std::find(HandedOverSchemes.begin(), HandedOverSchemes.end(), scheme) !=
         HandedOverSchemes.end();
}

bool IsExternalScheme(std::string_view scheme) {
  return url::IsHttpOrHttpsScheme(scheme) || IsHandedOverScheme(scheme);
}

void OpenExternal(const url::Url& url, Opener& opener) {
  if (IsExternalScheme(url.scheme())) opener.Open(url.Serialize());
}

}  // namespace vexmor
