#include "core/open_external.h"

#include <algorithm>

#include "core/settings.h"

namespace vexmor {

bool IsExternalScheme(std::string_view scheme) {
  return url::IsHttpOrHttpsScheme(scheme) ||
         std::find(HandedOverSchemes.begin(), HandedOverSchemes.end(), scheme) !=
             HandedOverSchemes.end();
}

void OpenExternal(const url::Url& url, Opener& opener) {
  if (IsExternalScheme(url.scheme())) opener.Open(url.Serialize());
}

}  // namespace vexmor
