#include "host.h"

#include "code_points.h"
#include "ip_address.h"
#include "percent_encoding.h"
#include "utf8.h"

namespace vexmor::url {
namespace {

// https://url.spec.whatwg.org/#concept-opaque-host-parser
std::optional<Host> ParseOpaqueHost(std::string_view input) {
  // 1. If input contains a forbidden host code point, host-invalid-code-point
  //    validation error, return failure.
  for (char c : input) {
    if (IsForbiddenHostCodePoint(c)) return std::nullopt;
  }
  // 2-3. (Validation errors only.)
  // 4. Return the result of running UTF-8 percent-encode on input using the
  //    C0 control percent-encode set.
  return OpaqueHost{PercentEncode(input, EncodeSet::C0Control)};
}

}  // namespace

std::optional<Host> ParseHost(std::string_view input, IsOpaque is_opaque) {
  // 1. If input starts with U+005B ([), then: if input does not end with
  //    U+005D (]), IPv6-unclosed validation error, return failure; return
  //    the result of IPv6 parsing input with its leading [ and trailing ]
  //    removed.
  if (!input.empty() && input.front() == '[') {
    if (input.size() < 2 || input.back() != ']') return std::nullopt;
    std::optional<Ipv6Address> address = ParseIpv6(input.substr(1, input.size() - 2));
    if (!address) return std::nullopt;
    return *address;
  }
  // 2. If isOpaque is true, then return the result of opaque-host parsing input.
  if (is_opaque == IsOpaque::Yes) return ParseOpaqueHost(input);
  // 3. Assert: input is not the empty string.
  // 4. Let domain be the result of running UTF-8 decode without BOM on the
  //    percent-decoding of input.
  // NOTE: without a "%" the percent-decoding is the input itself, and the
  // decoder is only needed for bytes outside ASCII.
  std::string decoded;
  std::string_view domain = input;
  if (input.find('%') != std::string_view::npos) {
    decoded = PercentDecode(input);
    domain = decoded;
  }
  if (!IsAsciiString(domain)) {
    decoded = Utf8Sanitize(domain);
    domain = decoded;
  }
  // 5. Let asciiDomain be the result of running domain to ASCII with domain
  //    and false.
  // 6. If asciiDomain is failure, then return failure.
  std::optional<std::string> ascii_domain = DomainToAscii(domain, BeStrict::No);
  if (!ascii_domain) return std::nullopt;
  // 7. If asciiDomain ends in a number, then return the result of IPv4
  //    parsing asciiDomain.
  if (EndsInANumber(*ascii_domain)) {
    std::optional<Ipv4Address> address = ParseIpv4(*ascii_domain);
    if (!address) return std::nullopt;
    return *address;
  }
  // 8. Return asciiDomain.
  return Domain{std::move(*ascii_domain)};
}

// https://url.spec.whatwg.org/#concept-host-serializer
std::string SerializeHost(const Host& host) {
  std::string out;
  // 1. If host is an IPv4 address, return the result of running the IPv4
  //    serializer on host.
  if (const auto* ipv4 = std::get_if<Ipv4Address>(&host)) {
    SerializeIpv4Append(out, *ipv4);
  } else if (const auto* ipv6 = std::get_if<Ipv6Address>(&host)) {
    // 2. Otherwise, if host is an IPv6 address, return "[", the result of
    //    running the IPv6 serializer on host, and "]".
    out.push_back('[');
    SerializeIpv6Append(out, *ipv6);
    out.push_back(']');
  } else if (const auto* domain = std::get_if<Domain>(&host)) {
    // 3. Otherwise, host is a domain, opaque host, or empty host, return host.
    out = domain->ascii;
  } else if (const auto* opaque = std::get_if<OpaqueHost>(&host)) {
    out = opaque->text;
  }
  return out;
}

}  // namespace vexmor::url
