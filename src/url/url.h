// A URL as the WHATWG URL Standard defines it: the basic URL parser, the
// serializer, the origin and component access.
// https://url.spec.whatwg.org/#url-class
//
// Public API relied on by the rest of the shell. The representation behind it
// belongs to src/url/.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host.h"

namespace vexmor::url {

enum class ExcludeFragment { No, Yes };

// https://url.spec.whatwg.org/#concept-url-origin
// A tuple origin (scheme, host, port) or an opaque origin. Opaque origins are
// never equal to anything, themselves included.
struct Origin {
  bool opaque = true;
  std::string scheme;
  std::string host;  // serialised host
  std::optional<uint16_t> port;

  std::string Serialize() const;  // "null" for an opaque origin
  friend bool operator==(const Origin& a, const Origin& b);
};

class Url {
 public:
  // https://url.spec.whatwg.org/#concept-basic-url-parser (no url, no state
  // override): parses `input` against `base` when given. Failure is nullopt.
  static std::optional<Url> Parse(std::string_view input, const Url* base = nullptr);

  // Parses `reference` with this URL as the base.
  std::optional<Url> Resolve(std::string_view reference) const { return Parse(reference, this); }

  // https://url.spec.whatwg.org/#concept-url-serializer
  std::string Serialize(ExcludeFragment exclude = ExcludeFragment::No) const;

  // The URL record's components.
  const std::string& scheme() const { return scheme_; }  // lower case, no ":"
  const std::string& username() const { return username_; }
  const std::string& password() const { return password_; }
  const std::optional<Host>& host() const { return host_; }  // nullopt: null host
  std::optional<std::string> HostText() const;  // the serialised host, nullopt for a null host
  const std::optional<uint16_t>& port() const { return port_; }
  // The explicit port, else the scheme's default port, else nullopt.
  std::optional<uint16_t> EffectivePort() const;
  std::string PathText() const;  // https://url.spec.whatwg.org/#url-path-serializer
  const std::optional<std::string>& query() const { return query_; }
  const std::optional<std::string>& fragment() const { return fragment_; }
  bool HasOpaquePath() const { return opaque_path_; }
  bool IsSpecial() const;
  Origin GetOrigin() const;

  // Setters used by the shell itself.
  void SetQuery(std::optional<std::string> query) { query_ = std::move(query); }
  // Appends name-value pairs to the query as URLSearchParams.append does: the
  // existing query is parsed as application/x-www-form-urlencoded, the pairs
  // are added and the list is serialised back into the query.
  void AppendQueryPairs(const std::vector<std::pair<std::string, std::string>>& pairs);

  // The URL API's getters. https://url.spec.whatwg.org/#api
  std::string href() const { return Serialize(); }
  std::string protocol() const;  // scheme + ":"
  std::string host_api() const;  // host and ":port" when there is a port
  std::string hostname() const;
  std::string port_api() const;
  std::string pathname() const;
  std::string search() const;  // "" or "?" + query
  std::string hash() const;    // "" or "#" + fragment

 private:
  friend class Parser;

  std::string scheme_;
  std::string username_;
  std::string password_;
  std::optional<Host> host_;
  std::optional<uint16_t> port_;
  bool opaque_path_ = false;
  std::vector<std::string> path_;  // one element holding the opaque path when opaque_path_
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
};

// https://url.spec.whatwg.org/#default-port
std::optional<uint16_t> DefaultPort(std::string_view scheme);
bool IsSpecialScheme(std::string_view scheme);

}  // namespace vexmor::url
