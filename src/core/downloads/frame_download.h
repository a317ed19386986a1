// Which downloads a frame may start. A frame of another site inside the
// service's page has no business saving files unasked, so a download that a
// frame's navigation started without the user is refused unless a document
// of the main frame's origin started it. The engine's window-side view of a
// download names neither its frame nor who started it; what it has is the
// request the navigation made: "Sec-Fetch-Dest", which the engine sets and
// no page can, says whether a frame navigated, and "Referer" names the
// document that started it (pages can only leave it out, never forge it).
//
// DecideFrameDownload applies these rules in order; the first that applies
// ends it:
//   rule 1, not a frame's navigation (the main frame's, a link's "download"
//           attribute, which the web process judges where the frame is known): Allow.
//   rule 2, the user started the navigation: Allow.
//   rule 3, a document of the main frame's origin started it: Allow.
//   rule 4, any other starter, or one that hid itself: Refuse.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

namespace vexmor {

enum class UserStarted { No, Yes };
enum class FrameDownloadVerdict { Allow, Refuse };

struct DownloadRequestFacts {
  std::optional<std::string_view> fetch_destination;  // "Sec-Fetch-Dest", if sent
  std::optional<std::string_view> referrer;           // "Referer", if sent
};

FrameDownloadVerdict DecideFrameDownload(const DownloadRequestFacts& request,
                                         std::string_view main_frame_url, UserStarted user);

// The URLs of the navigations the user started lately (the engine says so of
// each navigation it asks about), so that a download they turn into counts
// as the user's.
class UserNavigations {
 public:
  // At most this many are kept; the oldest goes first.
  static constexpr std::size_t MaxPending = 8;

  void Note(std::string url);
  // Whether the user started a navigation of `url`; that note is used up.
  UserStarted Take(std::string_view url);

 private:
  std::deque<std::string> urls_;
};

}  // namespace vexmor
