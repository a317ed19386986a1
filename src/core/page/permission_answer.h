// Permission requests of pages: which kinds there are, the answers the user
// gave (remembered per origin and kind), and whether a request is allowed,
// denied or put to the user.
//
// DecidePermission applies these rules in order:
//   rule 1, a page that is not the service's own (NavigationPolicy's rule 2)
//           is denied, without asking;
//   rule 2, a request without an origin to remember it by (opaque, "null")
//           is denied;
//   rule 3, a kind the user denied for the origin denies the request;
//   rule 4, a request whose every kind the user allowed for the origin is
//           allowed;
//   rule 5, anything else is put to the user.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vexmor {

enum class PermissionKind {
  Notifications,
  ClipboardRead,
  Geolocation,
  Camera,
  Microphone,
  ScreenSharing
};

// The kind's name in the preferences file ("notifications", "clipboard-read",
// "geolocation", "camera", "microphone", "screen-sharing").
std::string_view PermissionKindName(PermissionKind kind);
std::optional<PermissionKind> PermissionKindNamed(std::string_view name);

enum class PermissionAnswer { Allow, Deny };

// Origin (serialised, "https://vexmor.com") → kind → the user's answer.
using PermissionAnswers =
    std::map<std::string, std::map<PermissionKind, PermissionAnswer>, std::less<>>;

enum class ServicePage { No, Yes };
enum class PermissionVerdict { Allow, Deny, Ask };

PermissionVerdict DecidePermission(ServicePage page, std::string_view origin,
                                   std::span<const PermissionKind> kinds,
                                   const PermissionAnswers& answers);

// Records the user's answer for every kind of one request.
void RememberPermission(PermissionAnswers& answers, std::string_view origin,
                        std::span<const PermissionKind> kinds, PermissionAnswer answer);

}  // namespace vexmor
