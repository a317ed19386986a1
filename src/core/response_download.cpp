/*
 * Downloads what the engine cannot show, except 204 and 205, which carry no content.
 */
#include "core/response_download.h"

namespace vexmor {

bool DownloadsMainFrameResponse(unsigned http_status, EngineShows shows) {
  if (shows == EngineShows::Yes) return false;
  return http_status != 204 && http_status != 205;
}

}  // namespace vexmor
