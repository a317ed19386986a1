// JSON text as a URL API sees its strings: USVStrings, in which a lone
// surrogate escape ("\uD800"), which the JSON reader refuses, stands for
// U+FFFD. Shared by url-parse and the conformance test.
#pragma once

#include <string>

namespace vexmor::tools {

// Rewrites every lone surrogate escape of `text` as "\uFFFD"; paired
// surrogates and all other escapes stay as they are.
std::string ReplaceLoneSurrogates(const std::string& text);

}  // namespace vexmor::tools
