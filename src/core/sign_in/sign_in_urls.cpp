#include "core/sign_in/sign_in_urls.h"

#include <string>

#include "core/fatal.h"
#include "core/settings.h"
#include "url/form_urlencoded.h"

namespace vexmor {

namespace {

// Resolves the absolute path against the origin and appends the two pairs in
// order. An absolute-path reference replaces the base's path and drops its
// query and fragment; it cannot fail against an "http" or "https" base.
url::Url ServiceAddress(const url::Url& service_origin, std::string_view path,
                        url::QueryPairs pairs) {
  std::optional<url::Url> address = service_origin.Resolve(path);
  if (!address) {
    Fatal(std::string("cannot resolve ") + std::string(path) + " against the service origin");
  }
  address->AppendQueryPairs(pairs);
  return *std::move(address);
}

}  // namespace

url::Url DesktopSignInUrl(const url::Url& service_origin, std::string_view challenge,
                          uint16_t port) {
  return ServiceAddress(service_origin, DesktopSignInPath,
                        {{"ch", std::string(challenge)}, {"port", std::to_string(port)}});
}

url::Url RedeemUrl(const url::Url& service_origin, std::string_view grant,
                   std::string_view verifier) {
  return ServiceAddress(service_origin, RedeemPath,
                        {{"g", std::string(grant)}, {"v", std::string(verifier)}});
}

}  // namespace vexmor
