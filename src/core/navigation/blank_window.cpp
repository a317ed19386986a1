/*
 * Recognises addresses that name no page; the path is compared apart from query and fragment, so
 * "about:blank#x" counts and "about:blankx" does not.
 */
#include "core/navigation/blank_window.h"

#include <optional>

#include "url/url.h"

namespace vexmor {

bool IsBlankAddress(std::string_view address) {
  if (address.empty()) return true;
  const std::optional<url::Url> url = url::Url::Parse(address);
  return url && url->scheme() == "about" && url->SerializedPath() == "blank";
}

}  // namespace vexmor
