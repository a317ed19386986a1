// Which main-frame responses are saved as downloads.
#pragma once

namespace vexmor {

enum class EngineShows { No, Yes };

// A main-frame response that the engine cannot show (an archive, an
// application/octet-stream body) is downloaded like an attachment instead of
// being dropped. A status that carries no document (204 No Content, 205 Reset
// Content) leaves the page as it is, as browsers do. An error answer (400 and
// above) is never a download: it gets the shell's page (core/recovery/error_answer.h).
bool DownloadsMainFrameResponse(unsigned http_status, EngineShows shows);

}  // namespace vexmor
