// The one way a URL leaves the shell: the system's default handler for its
// scheme, for "http", "https", "mailto" and "tg" only.
#pragma once

#include <string>
#include <string_view>

#include "url/url.h"

namespace vexmor {

// Hands a URI to the system's default handler without waiting; failures are
// the opener's to swallow.
class Opener {
 public:
  virtual ~Opener() = default;
  virtual void Open(const std::string& uri) = 0;
};

// Whether `scheme` is one of HandedOverSchemes ("mailto", "tg"), which go to
// their handlers and never load in the window.
bool IsHandedOverScheme(std::string_view scheme);

// Whether `scheme` is one of the schemes handed to the system: "http",
// "https" and HandedOverSchemes.
bool IsExternalScheme(std::string_view scheme);

// Gives the URL's full serialisation to the opener when its scheme qualifies;
// does nothing otherwise.
void OpenExternal(const url::Url& url, Opener& opener);

}  // namespace vexmor
