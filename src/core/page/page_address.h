// The address of the page the window shows, as the page's context menu
// offers it: to copy, and to open in the system's browser.
//
// PageAddressForBrowser applies these rules in order; the first that gives
// an outcome ends it:
//   rule 1, shell page: a document on the local asset origin (the local page,
//           the load error and "page stopped" pages) is the shell's own; the
//           URL the window reports for it is the one it stands for. Nothing.
//   rule 2, not a URL: the shown address does not parse. Nothing.
//   rule 3, sign-in start: NavigationPolicy gives SignIn. Nothing: in the
//           browser it would start a web sign-in that never comes back here.
//   rule 4, scheme: one OpenExternal does not hand over (about:, data:).
//           Nothing.
//   rule 5, the shown URL.
#pragma once

#include <optional>
#include <string_view>

#include "url/url.h"

namespace vexmor {

// `shown_uri` is the URL the engine reports for the page, `document_uri` the
// URL of the document it holds (they differ for the shell's own pages).
std::optional<url::Url> PageAddressForBrowser(std::string_view shown_uri,
                                              std::string_view document_uri,
                                              const url::Url& service_origin);

}  // namespace vexmor
