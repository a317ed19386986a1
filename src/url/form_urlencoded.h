// application/x-www-form-urlencoded
// https://url.spec.whatwg.org/#application/x-www-form-urlencoded
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vexmor::url {

using QueryPairs = std::vector<std::pair<std::string, std::string>>;

// https://url.spec.whatwg.org/#concept-urlencoded-parser
QueryPairs ParseFormUrlencoded(std::string_view input);

// https://url.spec.whatwg.org/#concept-urlencoded-serializer (UTF-8)
std::string SerializeFormUrlencoded(const QueryPairs& pairs);

}  // namespace vexmor::url
