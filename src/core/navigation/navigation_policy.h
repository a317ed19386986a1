// Where a main-frame navigation of the window may go.
//
// NavigationPolicy applies these rules in order; the first that gives an
// outcome ends it:
//   rule 1, scheme: "http" and "https" go on to rule 2; HandedOverSchemes
//           ("mailto", "tg") are OpenInBrowser; every other scheme is Allow.
//   rule 2, internal: "https" on one of ServiceHosts (any port), or the host
//           and effective port of the service origin (any scheme).
//   rule 3, an internal URL is SignIn when its path is exactly one of
//           SignInStartPaths (query and fragment play no part), else Allow.
//   rule 4, the local asset origin: the shell's own pages live at
//           vexmor://app.localhost (Allow by rule 1). LocalAssetHost over
//           http(s) is not them: any local server answers to that name (it
//           resolves to loopback), so it goes on to rule 6.
//   rule 5, GitHubWebHost with a path starting "/login" or "/session" (byte
//           prefix, case-sensitive) is Allow.
//   rule 6, everything else is OpenInBrowser.
#pragma once

#include "url/url.h"

namespace vexmor {

enum class NavigationDecision {
  Allow,          // the web view navigates as asked
  OpenInBrowser,  // cancelled; the URL goes to the system's default handler
  SignIn,         // cancelled; a desktop sign-in starts instead
};

NavigationDecision NavigationPolicy(const url::Url& requested, const url::Url& service_origin);

// Rule 2 alone: whether `url` is one of the service's own pages (an "http" or
// "https" URL that rule 2 finds internal).
bool IsServicePage(const url::Url& url, const url::Url& service_origin);

}  // namespace vexmor
