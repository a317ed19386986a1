// The web process extension (extension/): every web process of the context
// loads it from its own directory, visible inside the sandbox, and is given
// the service origin.
#pragma once

#include <optional>
#include <string>

#include <webkit2/webkit2.h>

#include "url/url.h"

namespace vexmor::platform {

// Points `context` at the extension's directory, beside the binary in the
// build tree or where the installation puts it. Before any web process
// starts; an error names each directory tried when the extension is missing,
// since without it nothing would keep a navigation's request from leaving.
std::optional<std::string> AttachWebProcessExtension(WebKitWebContext* context,
                                                     const url::Url& service_origin);

}  // namespace vexmor::platform
