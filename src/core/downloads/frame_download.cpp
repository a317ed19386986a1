/*
 * Refuses a download that a frame's navigation began unless the user or the main frame's origin
 * stands behind it. The tests run from cheap to costly, so URLs are parsed only when the first two
 * rules settle nothing. Whether the user started a navigation is answered from a short queue,
 * where a match uses up the note.
 */
#include "core/downloads/frame_download.h"

#include <algorithm>

#include "url/url.h"

namespace vexmor {

FrameDownloadVerdict DecideFrameDownload(const DownloadRequestFacts& request,
                                         std::string_view main_frame_url, UserStarted user) {
  const bool frame = request.fetch_destination && (*request.fetch_destination == "iframe" ||
                                                   *request.fetch_destination == "frame");
  if (!frame) return FrameDownloadVerdict::Allow;                    // rule 1
  if (user == UserStarted::Yes) return FrameDownloadVerdict::Allow;  // rule 2
  // A referrer that is missing or does not parse leaves this empty, so rule 3 cannot apply and the
  // download is refused.
  const auto starter = request.referrer ? url::Url::Parse(*request.referrer) : std::nullopt;
  const auto main_frame = url::Url::Parse(main_frame_url);
  // Opaque origins equal nothing, so a sandboxed or data: page never passes.
  if (starter && main_frame && starter->GetOrigin() == main_frame->GetOrigin())
    return FrameDownloadVerdict::Allow;  // rule 3
  return FrameDownloadVerdict::Refuse;   // rule 4
}

void UserNavigations::Note(std::string url) {
  if (urls_.size() == MaxPending) urls_.pop_front();
  urls_.push_back(std::move(url));
}

UserStarted UserNavigations::Take(std::string_view url) {
  const auto found = std::find(urls_.begin(), urls_.end(), url);
  if (found == urls_.end()) return UserStarted::No;
  // Only the first equal note goes, so a URL noted twice answers Yes twice.
  urls_.erase(found);
  return UserStarted::Yes;
}

}  // namespace vexmor
