/*
 * Checks how a user's action is traced to the frame it came from by matching it with earlier
 * reports from subframes. Notes come first; a later FrameOf call uses one up and answers Subframe,
 * or answers Main when nothing fits. Link clicks are matched by address, form submissions only
 * counted, and both are limited to MaxPending.
 */
#include "core/navigation/frame_user_actions.h"

#include <string>

#include <gtest/gtest.h>

namespace vexmor {
namespace {

using Frame = NavigationFrame;

TEST(FrameUserActions, LinkClicksMatchTheirReportOnce) {
  FrameUserActions actions;
  EXPECT_EQ(actions.FrameOfLinkClick("https://a.example/"), Frame::Main) << "nothing reported";
  actions.NoteLinkClick("https://pay.example/next");
  // A miss uses nothing up, so the pending report still matches on the next line.
  EXPECT_EQ(actions.FrameOfLinkClick("https://vexmor.com/x"), Frame::Main) << "another URL";
  EXPECT_EQ(actions.FrameOfLinkClick("https://pay.example/next"), Frame::Subframe);
  EXPECT_EQ(actions.FrameOfLinkClick("https://pay.example/next"), Frame::Main) << "used up";
}

TEST(FrameUserActions, AMatchUsesUpOlderReportsThatNoNavigationFollowed) {
  FrameUserActions actions;
  actions.NoteLinkClick("https://a.example/cancelled");
  actions.NoteLinkClick("https://a.example/followed");
  actions.NoteLinkClick("https://a.example/later");
  // Matching the second report discards the first, which came before it, but leaves the third: the
  // order of the notes decides what is lost.
  EXPECT_EQ(actions.FrameOfLinkClick("https://a.example/followed"), Frame::Subframe);
  EXPECT_EQ(actions.FrameOfLinkClick("https://a.example/cancelled"), Frame::Main);
  EXPECT_EQ(actions.FrameOfLinkClick("https://a.example/later"), Frame::Subframe);
}

TEST(FrameUserActions, KeepsOnlyTheNewestReports) {
  FrameUserActions actions;
  // MaxPending + 1 reports are noted, so /0 alone is dropped.
  for (std::size_t i = 0; i <= FrameUserActions::MaxPending; ++i)
    actions.NoteLinkClick("https://a.example/" + std::to_string(i));
  EXPECT_EQ(actions.FrameOfLinkClick("https://a.example/0"), Frame::Main) << "dropped";
  EXPECT_EQ(actions.FrameOfLinkClick("https://a.example/1"), Frame::Subframe);

  // Five notes beyond the limit add nothing: exactly MaxPending answers of Subframe follow.
  for (std::size_t i = 0; i < FrameUserActions::MaxPending + 5; ++i) actions.NoteFormSubmission();
  for (std::size_t i = 0; i < FrameUserActions::MaxPending; ++i)
    EXPECT_EQ(actions.FrameOfFormSubmission(), Frame::Subframe) << i;
  EXPECT_EQ(actions.FrameOfFormSubmission(), Frame::Main);
}

TEST(FrameUserActions, FormSubmissionsCountOneEach) {
  FrameUserActions actions;
  EXPECT_EQ(actions.FrameOfFormSubmission(), Frame::Main);
  actions.NoteFormSubmission();
  actions.NoteFormSubmission();
  EXPECT_EQ(actions.FrameOfFormSubmission(), Frame::Subframe);
  EXPECT_EQ(actions.FrameOfFormSubmission(), Frame::Subframe);
  EXPECT_EQ(actions.FrameOfFormSubmission(), Frame::Main);
}

}  // namespace
}  // namespace vexmor
