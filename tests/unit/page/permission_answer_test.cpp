/*
 * Checks how a page's permission request is answered from what the user chose before. Answers are
 * kept per origin and, within it, per kind. Deciding only reads them, and remembering writes them,
 * so the second test runs the two in turn. The last test covers the text names of the kinds, which
 * must convert back to the same kind.
 */
#include "core/page/permission_answer.h"

#include <gtest/gtest.h>

#include <vector>

namespace vexmor {
namespace {

using enum PermissionKind;
using enum PermissionVerdict;

constexpr char Service[] = "https://vexmor.com";

// The rules apply in order, and the first that fits wins. The page is judged before the stored
// answers, so another page is denied even where Notifications is allowed. For several kinds, one
// denial denies all, and Allow needs each of them allowed: Camera with Microphone gives Ask,
// because Microphone is stored under another origin.
TEST(DecidePermission, Rules) {
  const PermissionAnswers answers = {
      {Service,
       {{Notifications, PermissionAnswer::Allow},
        {Camera, PermissionAnswer::Allow},
        {Geolocation, PermissionAnswer::Deny}}},
      {"https://api.vexmor.com", {{Microphone, PermissionAnswer::Allow}}},
  };
  struct Case {
    const char* why;
    ServicePage page;
    const char* origin;
    std::vector<PermissionKind> kinds;
    PermissionVerdict expected;
  };
  const Case cases[] = {
      {"rule 1: another page, even with an answer on file",
       ServicePage::No,
       Service,
       {Notifications},
       Deny},
      {"rule 1: another page, nothing on file",
       ServicePage::No,
       "https://github.com",
       {Camera},
       Deny},
      {"rule 2: an opaque origin", ServicePage::Yes, "null", {Notifications}, Deny},
      {"rule 2: no origin", ServicePage::Yes, "", {Notifications}, Deny},
      {"rule 3: denied before", ServicePage::Yes, Service, {Geolocation}, Deny},
      {"rule 3: one kind denied denies both",
       ServicePage::Yes,
       Service,
       {Camera, Geolocation},
       Deny},
      {"rule 4: allowed before", ServicePage::Yes, Service, {Notifications}, Allow},
      {"rule 4: both kinds allowed, at different times",
       ServicePage::Yes,
       Service,
       {Notifications, Camera},
       Allow},
      {"rule 5: never asked", ServicePage::Yes, Service, {ClipboardRead}, Ask},
      {"rule 5: camera allowed, microphone never asked",
       ServicePage::Yes,
       Service,
       {Camera, Microphone},
       Ask},
      {"rule 5: answers are per origin",
       ServicePage::Yes,
       "https://www.vexmor.com",
       {Notifications},
       Ask},
      {"rule 5: the other origin's answer is its own",
       ServicePage::Yes,
       Service,
       {Microphone},
       Ask},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DecidePermission(c.page, c.origin, c.kinds, answers), c.expected) << c.why;
}

// One answer to a joint request is stored for each kind separately, so a later request for
// Microphone alone is allowed without asking.
TEST(RememberPermission, EveryKindOfTheRequestThenDecidedAlike) {
  PermissionAnswers answers;
  const std::vector<PermissionKind> both = {Camera, Microphone};
  RememberPermission(answers, Service, both, PermissionAnswer::Allow);
  EXPECT_EQ(DecidePermission(ServicePage::Yes, Service, both, answers), Allow);
  EXPECT_EQ(DecidePermission(ServicePage::Yes, Service, std::vector{Microphone}, answers), Allow);

  // A later answer replaces the earlier one.
  RememberPermission(answers, Service, std::vector{Microphone}, PermissionAnswer::Deny);
  // Only Microphone was changed, yet it is enough to deny the pair, while Camera keeps its earlier
  // answer.
  EXPECT_EQ(DecidePermission(ServicePage::Yes, Service, both, answers), Deny);
  EXPECT_EQ(DecidePermission(ServicePage::Yes, Service, std::vector{Camera}, answers), Allow);

  RememberPermission(answers, "null", std::vector{Notifications}, PermissionAnswer::Allow);
  // Looks for the entry itself, since a decision for "null" would be Deny whether or not one was
  // stored.
  EXPECT_EQ(answers.count("null"), 0u) << "an opaque origin is never remembered";
}

TEST(PermissionKindName, RoundTripsAndRejectsOthers) {
  for (PermissionKind kind :
       {Notifications, ClipboardRead, Geolocation, Camera, Microphone, ScreenSharing})
    EXPECT_EQ(PermissionKindNamed(PermissionKindName(kind)), kind);
  // The enumerator's spelling is not the text name, so the lookup refuses it.
  EXPECT_EQ(PermissionKindNamed("Notifications"), std::nullopt);
  EXPECT_EQ(PermissionKindNamed(""), std::nullopt);
}

}  // namespace
}  // namespace vexmor
