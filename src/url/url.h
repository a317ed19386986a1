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

class UrlApi;

class Url {
 public:
  // https://url.spec.whatwg.org/#concept-basic-url-parser (no url, no state
  // override): parses `input` against `base` when given. Failure is nullopt.
  static std::optional<Url> Parse(std::string_view input, const Url* base = nullptr);

  // Parses `reference` with this URL as the base.
  std::optional<Url> Resolve(std::string_view reference) const { return Parse(reference, this); }

  // https://url.spec.whatwg.org/#concept-url-serializer
  std::string Serialize(ExcludeFragment exclude = ExcludeFragment::No) const;

  // The URL record's components and what follows from them. Fields of the
  // record are named as the standard names them, in lower case; what is
  // computed from them is named in PascalCase.
  const std::string& scheme() const { return scheme_; }  // lower case, no ":"
  const std::string& username() const { return username_; }
  const std::string& password() const { return password_; }
  const std::optional<Host>& host() const { return host_; }  // nullopt: null host
  const std::optional<uint16_t>& port() const { return port_; }
  const std::optional<std::string>& query() const { return query_; }
  const std::optional<std::string>& fragment() const { return fragment_; }
  std::optional<std::string> SerializedHost() const;  // nullopt for a null host
  // The host when it is a domain, viewed in place; nullopt for any other host.
  std::optional<std::string_view> DomainName() const;
  std::string SerializedPath() const;  // https://url.spec.whatwg.org/#url-path-serializer
  // The explicit port, else the scheme's default port, else nullopt.
  std::optional<uint16_t> EffectivePort() const;
  bool HasOpaquePath() const { return opaque_path_; }
  bool IsSpecial() const;
  bool IsHttpOrHttps() const;
  bool IsHttps() const;
  Origin GetOrigin() const;

  // Setters used by the shell itself.
  void SetQuery(std::optional<std::string> query) { query_ = std::move(query); }
  // Appends name-value pairs to the query as URLSearchParams.append does: the
  // existing query is parsed as application/x-www-form-urlencoded, the pairs
  // are added and the list is serialised back into the query.
  void AppendQueryPairs(const std::vector<std::pair<std::string, std::string>>& pairs);

  // The URL API's getters, grouped apart: url.Api().hostname().
  UrlApi Api() const;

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

// The URL API's ten getters, each named as the URL interface's attribute.
// https://url.spec.whatwg.org/#api
// A view of one URL; it does not outlive it.
class UrlApi {
 public:
  explicit UrlApi(const Url& url) : url_(url) {}

  std::string href() const { return url_.Serialize(); }
  std::string protocol() const;  // scheme + ":"
  std::string username() const { return url_.username(); }
  std::string password() const { return url_.password(); }
  std::string host() const;  // host and ":port" when there is a port
  std::string hostname() const;
  std::string port() const;
  std::string pathname() const { return url_.SerializedPath(); }
  std::string search() const;  // "" or "?" + query
  std::string hash() const;    // "" or "#" + fragment

 private:
  const Url& url_;
};

inline UrlApi Url::Api() const { return UrlApi(*this); }

// https://url.spec.whatwg.org/#default-port
std::optional<uint16_t> DefaultPort(std::string_view scheme);
// https://url.spec.whatwg.org/#special-scheme
bool IsSpecialScheme(std::string_view scheme);
bool IsHttpOrHttpsScheme(std::string_view scheme);

}  // namespace vexmor::url
