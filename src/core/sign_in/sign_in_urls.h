// The two service addresses of a desktop sign-in, both made from ServiceOrigin
// by the URL standard's resolution of an absolute path and its
// application/x-www-form-urlencoded serializer.
#pragma once

#include <cstdint>
#include <string_view>

#include "url/url.h"

namespace vexmor {

// The browser URL: "/api/auth/desktop" on the origin's scheme, user
// information, host and port, with the query "ch=<challenge>&port=<port>".
// The origin's own path, query and fragment are not kept.
url::Url DesktopSignInUrl(const url::Url& service_origin, std::string_view challenge,
                          uint16_t port);

// The redeem URL: "/api/auth/desktop/redeem" on the origin's scheme, user
// information, host and port, with the query "g=<grant>&v=<verifier>".
url::Url RedeemUrl(const url::Url& service_origin, std::string_view grant,
                   std::string_view verifier);

}  // namespace vexmor
