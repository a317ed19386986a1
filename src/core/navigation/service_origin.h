// Which copy of the service the shell talks to, and the first page it opens.
#pragma once

#include <optional>
#include <string_view>

#include "url/url.h"

namespace vexmor {

// The service origin: `value` (the text of VEXMOR_URL, or nullopt when unset
// or not valid UTF-8) when it parses as an absolute URL whose scheme is
// "https", or "http" with a serialised host that is one of LoopbackHosts
// ("127.0.0.1", "localhost");
// otherwise DefaultServiceOrigin. The accepted URL is kept exactly as parsed.
url::Url ResolveServiceOrigin(std::optional<std::string_view> value);

// Whether the service origin is a server on this machine (its serialised host
// is exactly "127.0.0.1" or "localhost"): a developer of the web application
// is at work, and the window offers the engine's developer tools.
bool IsLocalServer(const url::Url& service_origin);

// StartPath resolved against the service origin: its scheme, user
// information, host and port, the path "/console/code", no query or fragment.
url::Url StartUrl(const url::Url& service_origin);

}  // namespace vexmor
