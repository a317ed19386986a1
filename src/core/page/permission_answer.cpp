/*
 * Decides permission requests from the answers stored in a map the caller owns, and writes new
 * answers into that map. DecidePermission just reads it, so the reply to a prompt counts for later
 * requests once RememberPermission has stored it under the same origin string.
 */
#include "core/page/permission_answer.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vexmor {
namespace {

// Serves both directions of the name conversion. A kind without a row here would give an empty
// name and could not be read back.
constexpr std::array<std::pair<PermissionKind, std::string_view>, 6> KindNames = {{
    {PermissionKind::Notifications, "notifications"},
    {PermissionKind::ClipboardRead, "clipboard-read"},
    {PermissionKind::Geolocation, "geolocation"},
    {PermissionKind::Camera, "camera"},
    {PermissionKind::Microphone, "microphone"},
    {PermissionKind::ScreenSharing, "screen-sharing"},
}};

std::optional<PermissionAnswer> Remembered(const PermissionAnswers& answers,
                                           std::string_view origin, PermissionKind kind) {
  auto for_origin = answers.find(origin);
  if (for_origin == answers.end()) return std::nullopt;
  auto answer = for_origin->second.find(kind);
  if (answer == for_origin->second.end()) return std::nullopt;
  return answer->second;
}

}  // namespace

std::string_view PermissionKindName(PermissionKind kind) {
  for (const auto& [known, name] : KindNames)
    if (known == kind) return name;
  return {};
}

std::optional<PermissionKind> PermissionKindNamed(std::string_view name) {
  for (const auto& [kind, known] : KindNames)
    if (known == name) return kind;
  return std::nullopt;
}

// Rule 2 also stops a request with no kinds: all_of over an empty range is true, so rule 4 would
// allow it.
PermissionVerdict DecidePermission(ServicePage page, std::string_view origin,
                                   std::span<const PermissionKind> kinds,
                                   const PermissionAnswers& answers) {
  // rule 1
  if (page == ServicePage::No) return PermissionVerdict::Deny;
  // rule 2
  if (origin.empty() || origin == "null" || kinds.empty()) return PermissionVerdict::Deny;
  // rule 3
  auto answered = [&](PermissionAnswer wanted) {
    // An unanswered kind is nullopt, which equals neither Allow nor Deny. With Camera allowed and
    // Microphone unanswered, rules 3 and 4 both fail and the verdict is Ask. `wanted` is copied
    // because the outer lambda's parameter is gone when the inner one runs.
    return [&, wanted](PermissionKind kind) { return Remembered(answers, origin, kind) == wanted; };
  };
  if (std::any_of(kinds.begin(), kinds.end(), answered(PermissionAnswer::Deny)))
    return PermissionVerdict::Deny;
  // rule 4
  if (std::all_of(kinds.begin(), kinds.end(), answered(PermissionAnswer::Allow)))
    return PermissionVerdict::Allow;
  // rule 5
  return PermissionVerdict::Ask;
}

void RememberPermission(PermissionAnswers& answers, std::string_view origin,
                        std::span<const PermissionKind> kinds, PermissionAnswer answer) {
  if (origin.empty() || origin == "null") return;
  // Creates the origin's entry on first use; a later answer for the same kind replaces the earlier
  // one.
  auto& for_origin = answers[std::string(origin)];
  for (PermissionKind kind : kinds) for_origin[kind] = answer;
}

}  // namespace vexmor
