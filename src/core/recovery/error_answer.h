// Main-frame answers with an error status (400 and above): which get the
// shell's own page instead of their body, which are tried again by
// themselves, and when their Retry-After says to.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "core/downloads/response_download.h"

namespace vexmor {

enum class BodyKnownEmpty { No, Yes };

// An error answer whose body the engine would not show (a type it cannot
// display, or a body its Content-Length says is empty) gets the shell's
// page, never a download and never a blank window. Any other answer is
// shown as sent.
bool ShowsShellPageForAnswer(unsigned status, EngineShows shows, BodyKnownEmpty empty);

// 429, 502, 503 and 504 say the service may answer later: the page is tried
// again by itself, whether it shows the shell's page or the service's.
bool RetriesAnswerByItself(unsigned status);

// A Retry-After header's wait from `now`: delay-seconds, or an HTTP-date
// (IMF-fixdate, the obsolete RFC 850 and asctime forms) with a past date as
// no wait. nullopt for a value that is neither.
std::optional<std::chrono::seconds> ParseRetryAfter(std::string_view value,
                                                    std::chrono::system_clock::time_point now);

}  // namespace vexmor
