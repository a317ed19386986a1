// Hosts of the URL Standard: domains, IPv4 and IPv6 addresses, opaque and
// empty hosts, with the host parser and serializer.
// https://url.spec.whatwg.org/#hosts-(domains-and-ip-addresses)
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vexmor::url {

struct Domain {
  std::string ascii;
  friend bool operator==(const Domain&, const Domain&) = default;
};
struct Ipv4Address {
  uint32_t value = 0;
  friend bool operator==(const Ipv4Address&, const Ipv4Address&) = default;
};
struct Ipv6Address {
  std::array<uint16_t, 8> pieces{};
  friend bool operator==(const Ipv6Address&, const Ipv6Address&) = default;
};
struct OpaqueHost {
  std::string text;
  friend bool operator==(const OpaqueHost&, const OpaqueHost&) = default;
};
struct EmptyHost {
  friend bool operator==(const EmptyHost&, const EmptyHost&) = default;
};

using Host = std::variant<Domain, Ipv4Address, Ipv6Address, OpaqueHost, EmptyHost>;

enum class IsOpaque { No, Yes };
enum class BeStrict { No, Yes };

// https://url.spec.whatwg.org/#concept-host-parser
std::optional<Host> ParseHost(std::string_view input, IsOpaque is_opaque);

// https://url.spec.whatwg.org/#concept-host-serializer
std::string SerializeHost(const Host& host);

// https://url.spec.whatwg.org/#concept-domain-to-ascii
std::optional<std::string> DomainToAscii(std::string_view domain, BeStrict be_strict);

}  // namespace vexmor::url
