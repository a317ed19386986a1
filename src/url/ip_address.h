// IPv4 and IPv6 addresses of the host parser (internal to src/url/).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host.h"

namespace vexmor::url {

// https://url.spec.whatwg.org/#ends-in-a-number-checker
bool EndsInANumber(std::string_view input);

// https://url.spec.whatwg.org/#concept-ipv4-parser
std::optional<Ipv4Address> ParseIpv4(std::string_view input);

// https://url.spec.whatwg.org/#concept-ipv6-parser
std::optional<Ipv6Address> ParseIpv6(std::string_view input);

// https://url.spec.whatwg.org/#concept-ipv4-serializer
void SerializeIpv4Append(std::string& out, Ipv4Address address);

// https://url.spec.whatwg.org/#concept-ipv6-serializer (without the brackets)
void SerializeIpv6Append(std::string& out, const Ipv6Address& address);

}  // namespace vexmor::url
