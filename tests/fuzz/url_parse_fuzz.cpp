// Fuzzes the URL parser (with and without a base), the serializer's round
// trip, the host parser and domain to ASCII on raw bytes, and the
// application/x-www-form-urlencoded parser and serializer.
// Faults show as crashes, sanitizer reports or a failed round trip (abort).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "url/form_urlencoded.h"
#include "url/host.h"
#include "url/url.h"

namespace {

using vexmor::url::Url;

[[noreturn]] void Broken(const char* what, const std::string& a, const std::string& b) {
  std::fprintf(stderr, "%s\n  first:  %s\n  second: %s\n", what, a.c_str(), b.c_str());
  std::abort();
}

// The serialization of a parsed URL parses again, to the same serialization.
void CheckRoundTrip(const Url& url) {
  const std::string href = url.Api().href();
  std::optional<Url> again = Url::Parse(href);
  if (!again) Broken("a serialized URL does not parse", href, "");
  if (again->Serialize() != href)
    Broken("reparsing changes the serialization", href, again->Serialize());
  // The getters must not disagree with the serialization's pieces.
  const std::string protocol = url.Api().protocol();
  if (href.compare(0, protocol.size(), protocol) != 0)
    Broken("protocol is not a prefix", href, protocol);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  // The whole input, without a base.
  if (std::optional<Url> url = Url::Parse(text)) CheckRoundTrip(*url);

  // Split at the first newline: a reference and a base.
  if (size_t newline = text.find('\n'); newline != std::string_view::npos) {
    std::optional<Url> base = Url::Parse(text.substr(newline + 1));
    if (base) {
      if (std::optional<Url> url = base->Resolve(text.substr(0, newline))) CheckRoundTrip(*url);
    }
  }

  // The host parser and domain to ASCII, on bytes that need not be UTF-8. A
  // parsed host serializes to a host that parses to itself.
  for (auto is_opaque : {vexmor::url::IsOpaque::No, vexmor::url::IsOpaque::Yes}) {
    if (std::optional<vexmor::url::Host> host = vexmor::url::ParseHost(text, is_opaque)) {
      const std::string serialized = vexmor::url::SerializeHost(*host);
      std::optional<vexmor::url::Host> again = vexmor::url::ParseHost(serialized, is_opaque);
      if (!again || vexmor::url::SerializeHost(*again) != serialized)
        Broken("a host does not reparse", serialized, "");
    }
  }
  (void)vexmor::url::DomainToAscii(text, vexmor::url::BeStrict::No);
  (void)vexmor::url::DomainToAscii(text, vexmor::url::BeStrict::Yes);

  // Form-urlencoded: parsing the serialization of parsed pairs gives the
  // same pairs.
  const vexmor::url::QueryPairs pairs = vexmor::url::ParseFormUrlencoded(text);
  const std::string serialized = vexmor::url::SerializeFormUrlencoded(pairs);
  if (vexmor::url::ParseFormUrlencoded(serialized) != pairs)
    Broken("form pairs change on a round trip", std::string(text), serialized);

  // Appending pairs keeps a URL parsable and its query the pairs' serialization.
  if (std::optional<Url> url = Url::Parse("https://example.com/?" + serialized)) {
    url->AppendQueryPairs({{std::string(text), "v"}});
    CheckRoundTrip(*url);
  }
  return 0;
}
