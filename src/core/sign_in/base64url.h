// base64url without padding: the URL- and filename-safe alphabet of RFC 4648
// section 5.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace vexmor {

// https://www.rfc-editor.org/rfc/rfc4648#section-5, with no "=" padding:
// 4 characters for every 3 bytes, 2 or 3 for a remainder of 1 or 2 bytes.
std::string Base64UrlEncode(std::span<const uint8_t> bytes);

}  // namespace vexmor
