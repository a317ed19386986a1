// UTF-8 checks shared by the parsers (internal to src/url/).
#pragma once

#include <string_view>

namespace vexmor::url {

// Whether `bytes` is well-formed UTF-8 (no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

}  // namespace vexmor::url
