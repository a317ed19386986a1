/*
 * Pairs earlier reports of user actions in frames with the engine's later questions, links by URL
 * and forms by a bare count. A match uses up its report, and a question without one is taken for
 * the main frame's.
 */
#include "core/navigation/frame_user_actions.h"

#include <algorithm>

namespace vexmor {

void FrameUserActions::NoteLinkClick(std::string uri) {
  if (links_.size() == MaxPending) links_.pop_front();
  links_.push_back(std::move(uri));
}

// Form reports carry nothing to tell them apart, so dropping the oldest of 8 is the same as
// leaving the count at 8.
void FrameUserActions::NoteFormSubmission() { forms_ = std::min(forms_ + 1, MaxPending); }

NavigationFrame FrameUserActions::FrameOfLinkClick(std::string_view uri) {
  // Finds the oldest equal report: with a, b, a held, a click on a leaves b, a.
  auto match = std::find(links_.begin(), links_.end(), uri);
  if (match == links_.end()) return NavigationFrame::Main;
  // Clicks navigate at once: an older report was cancelled by its page.
  links_.erase(links_.begin(), match + 1);
  return NavigationFrame::Subframe;
}

NavigationFrame FrameUserActions::FrameOfFormSubmission() {
  if (forms_ == 0) return NavigationFrame::Main;
  --forms_;
  return NavigationFrame::Subframe;
}

}  // namespace vexmor
