// What the web process extension reports of a user's actions that navigate a
// frame: a link clicked in a frame (or aimed at one) and a form a user
// submitted to one. Its reports arrive before the engine asks the window about the same
// navigation (one web process, one ordered channel), so the window can tell
// a frame's click or post from the main frame's.
//
// A report that no navigation follows (the page cancelled it) can make a
// later main-frame click on the same URL, or the next main-frame form
// submission, count as a frame's; the web process extension still judges
// that one before its request leaves.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

#include "core/navigation/navigation_route.h"

namespace vexmor {

class FrameUserActions {
 public:
  // At most this many reports of each kind are kept; the oldest goes first.
  static constexpr std::size_t MaxPending = 8;

  void NoteLinkClick(std::string uri);
  void NoteFormSubmission();

  // The frame of a link click for `uri` the engine asks about: Subframe when
  // a report matches (it and every older link report are used up), else Main.
  NavigationFrame FrameOfLinkClick(std::string_view uri);
  // The frame of a form submission: Subframe when one is reported, else Main.
  NavigationFrame FrameOfFormSubmission();

 private:
  std::deque<std::string> links_;
  std::size_t forms_ = 0;
};

}  // namespace vexmor
