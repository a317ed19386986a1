// UTF-8 checks and sanitising, shared by the parsers and by readers of outside bytes.
#pragma once

#include <string>
#include <string_view>

namespace vexmor::url {

// Whether `bytes` is well-formed UTF-8 (no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// Decodes UTF-8, replacing every invalid sequence with U+FFFD as the Encoding
// Standard's "UTF-8 decode without BOM" does, and encodes the result back.
std::string Utf8Sanitize(std::string_view bytes);

}  // namespace vexmor::url
