#include "url.h"

#include <array>

#include "form_urlencoded.h"
#include "parser.h"

namespace vexmor::url {

namespace {

// https://url.spec.whatwg.org/#special-scheme
// https://url.spec.whatwg.org/#concept-url-origin
struct SpecialScheme {
  std::string_view name;
  std::optional<uint16_t> default_port;
  bool tuple_origin;  // the origin is (scheme, host, port); "file" leaves it to the implementation
};

constexpr std::array<SpecialScheme, 6> SpecialSchemes = {{
    {"ftp", 21, true},
    {"file", std::nullopt, false},
    {"http", 80, true},
    {"https", 443, true},
    {"ws", 80, true},
    {"wss", 443, true},
}};

const SpecialScheme* FindSpecialScheme(std::string_view scheme) {
  for (const SpecialScheme& special : SpecialSchemes) {
    if (special.name == scheme) return &special;
  }
  return nullptr;
}

}  // namespace

bool IsSpecialScheme(std::string_view scheme) { return FindSpecialScheme(scheme) != nullptr; }

std::optional<uint16_t> DefaultPort(std::string_view scheme) {
  const SpecialScheme* special = FindSpecialScheme(scheme);
  return special ? special->default_port : std::nullopt;
}

bool IsHttpOrHttpsScheme(std::string_view scheme) { return scheme == "http" || scheme == "https"; }

std::optional<Url> Url::Parse(std::string_view input, const Url* base) {
  return Parser::Parse(input, base);
}

bool Url::IsSpecial() const { return IsSpecialScheme(scheme_); }

bool Url::IsHttpOrHttps() const { return IsHttpOrHttpsScheme(scheme_); }

bool Url::IsHttps() const { return scheme_ == "https"; }

std::optional<std::string> Url::SerializedHost() const {
  if (!host_) return std::nullopt;
  return SerializeHost(*host_);
}

std::optional<std::string_view> Url::DomainName() const {
  if (!host_) return std::nullopt;
  if (const auto* domain = std::get_if<Domain>(&*host_)) return domain->ascii;
  return std::nullopt;
}

std::optional<uint16_t> Url::EffectivePort() const { return port_ ? port_ : DefaultPort(scheme_); }

std::string Url::SerializedPath() const {
  // https://url.spec.whatwg.org/#url-path-serializer
  // 1. If url has an opaque path, then return url's path.
  if (opaque_path_) return path_.empty() ? std::string() : path_[0];
  // 2-3. Otherwise, "/" followed by each segment.
  size_t size = path_.size();
  for (const std::string& segment : path_) size += segment.size();
  std::string output;
  output.reserve(size);
  for (const std::string& segment : path_) {
    output.push_back('/');
    output.append(segment);
  }
  return output;
}

// https://url.spec.whatwg.org/#concept-url-serializer
std::string Url::Serialize(ExcludeFragment exclude) const {
  // 1. Let output be url's scheme and U+003A (:) concatenated.
  std::string output;
  output.reserve(scheme_.size() + 16 + (host_ ? 32 : 0) + (query_ ? query_->size() + 1 : 0) +
                 (fragment_ ? fragment_->size() + 1 : 0) + 8 * path_.size());
  output.append(scheme_);
  output.push_back(':');
  // 2. If url's host is non-null:
  if (host_) {
    // 1. Append "//" to output.
    output.append("//");
    // 2. If url includes credentials, then: append url's username; if url's
    //    password is not the empty string, append ":" and url's password;
    //    append "@".
    if (!username_.empty() || !password_.empty()) {
      output.append(username_);
      if (!password_.empty()) {
        output.push_back(':');
        output.append(password_);
      }
      output.push_back('@');
    }
    // 3. Append url's host, serialized, to output.
    output.append(SerializeHost(*host_));
    // 4. If url's port is non-null, append U+003A (:) followed by url's
    //    port, serialized, to output.
    if (port_) {
      output.push_back(':');
      output.append(std::to_string(*port_));
    }
  }
  // 3. If url's host is null, url does not have an opaque path, url's
  //    path's size is greater than 1, and url's path[0] is the empty string,
  //    then append U+002F (/) followed by U+002E (.) to output.
  if (!host_ && !opaque_path_ && path_.size() > 1 && path_[0].empty()) output.append("/.");
  // 4. Append the result of URL path serializing url to output.
  if (opaque_path_) {
    if (!path_.empty()) output.append(path_[0]);
  } else {
    for (const std::string& segment : path_) {
      output.push_back('/');
      output.append(segment);
    }
  }
  // 5. If url's query is non-null, append U+003F (?), followed by url's
  //    query, to output.
  if (query_) {
    output.push_back('?');
    output.append(*query_);
  }
  // 6. If exclude fragment is false and url's fragment is non-null, then
  //    append U+0023 (#), followed by url's fragment, to output.
  if (exclude == ExcludeFragment::No && fragment_) {
    output.push_back('#');
    output.append(*fragment_);
  }
  // 7. Return output.
  return output;
}

// https://url.spec.whatwg.org/#concept-url-origin
Origin Url::GetOrigin() const {
  // "blob": the origin of the URL its path holds, when that is an "http" or
  // "https" URL; otherwise a new opaque origin. (Blob URL entries do not
  // exist in the shell.)
  if (scheme_ == "blob") {
    std::optional<Url> path_url = Parse(SerializedPath());
    if (path_url && path_url->IsHttpOrHttps()) return path_url->GetOrigin();
    return Origin{};
  }
  // "ftp", "http", "https", "ws", "wss": the tuple origin (scheme, host, port).
  if (const SpecialScheme* special = FindSpecialScheme(scheme_); special && special->tuple_origin) {
    Origin origin;
    origin.opaque = false;
    origin.scheme = scheme_;
    origin.host = host_ ? SerializeHost(*host_) : std::string();
    origin.port = port_;
    return origin;
  }
  // "file" (left to the implementation) and everything else: an opaque origin.
  return Origin{};
}

// https://html.spec.whatwg.org/multipage/browsers.html#ascii-serialisation-of-an-origin
std::string Origin::Serialize() const {
  // 1. If origin is an opaque origin, then return "null".
  if (opaque) return "null";
  // 2-5. scheme, "://", host, and ":" with the port when it is non-null.
  std::string result = scheme + "://" + host;
  if (port) result += ":" + std::to_string(*port);
  return result;
}

bool operator==(const Origin& a, const Origin& b) {
  if (a.opaque || b.opaque) return false;
  return a.scheme == b.scheme && a.host == b.host && a.port == b.port;
}

// https://url.spec.whatwg.org/#dom-urlsearchparams-append
void Url::AppendQueryPairs(const std::vector<std::pair<std::string, std::string>>& pairs) {
  // URLSearchParams's list is the query parsed as application/x-www-form-urlencoded.
  QueryPairs list = query_ ? ParseFormUrlencoded(*query_) : QueryPairs{};
  // 1. Append (name, value) to this's list.
  list.insert(list.end(), pairs.begin(), pairs.end());
  // 2. Run the update steps:
  // https://url.spec.whatwg.org/#concept-urlsearchparams-update
  // 2. Let serializedQuery be the serialization of query's list.
  std::string serialized = SerializeFormUrlencoded(list);
  // 3. If serializedQuery is the empty string, then set serializedQuery to null.
  // 4. Set query's URL object's URL's query to serializedQuery.
  // NOTE: an opaque path never ends in a space (the parser writes one before
  // "?" or "#" as "%20"), so dropping the query needs no further step.
  if (serialized.empty()) {
    query_.reset();
  } else {
    query_ = std::move(serialized);
  }
}

std::string UrlApi::protocol() const { return url_.scheme() + ":"; }

// https://url.spec.whatwg.org/#dom-url-host
std::string UrlApi::host() const {
  // 2. If url's host is null, then return the empty string.
  if (!url_.host()) return {};
  // 3. If url's port is null, return url's host, serialized.
  // 4. Return url's host, serialized, followed by U+003A (:) and url's port, serialized.
  std::string result = SerializeHost(*url_.host());
  if (url_.port()) result += ":" + std::to_string(*url_.port());
  return result;
}

// https://url.spec.whatwg.org/#dom-url-hostname
std::string UrlApi::hostname() const {
  return url_.host() ? SerializeHost(*url_.host()) : std::string();
}

// https://url.spec.whatwg.org/#dom-url-port
std::string UrlApi::port() const {
  return url_.port() ? std::to_string(*url_.port()) : std::string();
}

// https://url.spec.whatwg.org/#dom-url-search
std::string UrlApi::search() const {
  // 1. If this's URL's query is either null or the empty string, return the
  //    empty string. 2. Return U+003F (?), followed by this's URL's query.
  if (!url_.query() || url_.query()->empty()) return {};
  return "?" + *url_.query();
}

// https://url.spec.whatwg.org/#dom-url-hash
std::string UrlApi::hash() const {
  if (!url_.fragment() || url_.fragment()->empty()) return {};
  return "#" + *url_.fragment();
}

}  // namespace vexmor::url
