// The basic URL parser (internal to src/url/; the API is Url::Parse).
#pragma once

#include <optional>
#include <string_view>

#include "url.h"

namespace vexmor::url {

class Parser {
 public:
  // https://url.spec.whatwg.org/#concept-basic-url-parser, without url and
  // state override.
  static std::optional<Url> Parse(std::string_view input, const Url* base);
};

}  // namespace vexmor::url
