#include "core/open_external.h"

#include <algorithm>

#include "core/settings.h"

namespace vexmor {

bool IsExternalScheme(std::string_view scheme) {
  return std::find(ExternalSchemes.begin(), ExternalSchemes.end(), scheme) != ExternalSchemes.end();
}

void OpenExternal(const url::Url& url, Opener& opener) {
  if (IsExternalScheme(url.scheme())) opener.Open(url.Serialize());
}

}  // namespace vexmor
