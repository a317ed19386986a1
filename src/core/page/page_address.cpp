/*
 * Works out which address, if any, the context menu may offer for the page on show. The document's
 * own URI is tested before the shown one, because a shell page reports the URL it stands for, and
 * that URL could pass all the later checks.
 */
#include "core/page/page_address.h"

#include "core/navigation/navigation_policy.h"
#include "core/open_external.h"
#include "core/settings.h"

namespace vexmor {
namespace {

// A URI that does not parse counts as not the shell's, so the shown address alone then decides.
bool IsShellDocument(std::string_view document_uri) {
  const auto document = url::Url::Parse(document_uri);
  return document && document->scheme() == LocalAssetScheme &&
         document->SerializedHost() == LocalAssetHost;
}

}  // namespace

std::optional<url::Url> PageAddressForBrowser(std::string_view shown_uri,
                                              std::string_view document_uri,
                                              const url::Url& service_origin) {
  if (IsShellDocument(document_uri)) return std::nullopt;  // rule 1
  auto shown = url::Url::Parse(shown_uri);
  if (!shown) return std::nullopt;  // rule 2
  if (NavigationPolicy(*shown, service_origin) == NavigationDecision::SignIn)
    return std::nullopt;                                        // rule 3
  if (!IsExternalScheme(shown->scheme())) return std::nullopt;  // rule 4
  return shown;                                                 // rule 5
}

}  // namespace vexmor
