/*
 * Combines the engine's ability with the status: an unshowable 200 is saved, an unshowable 204 or
 * 404 is not.
 */
#include "core/downloads/response_download.h"

namespace vexmor {

bool DownloadsMainFrameResponse(unsigned http_status, EngineShows shows) {
  if (shows == EngineShows::Yes || http_status >= 400) return false;
  return http_status != 204 && http_status != 205;
}

}  // namespace vexmor
