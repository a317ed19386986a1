#include "core/recovery/error_answer.h"

#include <gtest/gtest.h>

namespace vexmor {
namespace {

using namespace std::chrono_literals;

// The shell page needs both an error status, from 400 up, and nothing to show: an unshowable type
// or an empty body. The 399 and 400 rows pin the boundary, and the two 503 rows differ only in the
// body.
TEST(ShowsShellPageForAnswer, ErrorsWithNothingToShow) {
  const struct {
    const char* why;
    unsigned status;
    EngineShows shows;
    BodyKnownEmpty empty;
    bool shell_page;
  } cases[] = {
      {"a 503 with an empty body", 503, EngineShows::Yes, BodyKnownEmpty::Yes, true},
      {"a 500 in a type the engine cannot show", 500, EngineShows::No, BodyKnownEmpty::No, true},
      {"a 403 with neither type nor body", 403, EngineShows::No, BodyKnownEmpty::Yes, true},
      {"the lowest error status", 400, EngineShows::Yes, BodyKnownEmpty::Yes, true},
      {"a 404 page is shown as sent", 404, EngineShows::Yes, BodyKnownEmpty::No, false},
      {"a 503 page is shown as sent", 503, EngineShows::Yes, BodyKnownEmpty::No, false},
      {"not an error: a download or an empty page as before", 200, EngineShows::No,
       BodyKnownEmpty::Yes, false},
      {"a redirect's status is never an error", 399, EngineShows::No, BodyKnownEmpty::Yes, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShowsShellPageForAnswer(c.status, c.shows, c.empty), c.shell_page) << c.why;
}

TEST(RetriesAnswerByItself, OnlyTheStatusesThatSayTheServiceMayAnswerLater) {
  // Walking the whole range from 100 to 599 catches a status wrongly added to the set as well as
  // one dropped from it.
  for (unsigned status = 100; status < 600; ++status) {
    const bool passes = status == 429 || status == 502 || status == 503 || status == 504;
    EXPECT_EQ(RetriesAnswerByItself(status), passes) << status;
  }
}

TEST(ParseRetryAfter, SecondsOrAnHttpDate) {
  // Sun, 06 Nov 1994 08:49:37 GMT
  const std::chrono::system_clock::time_point now{784111777s};
  const struct {
    const char* value;
    std::optional<std::chrono::seconds> wait;
    const char* why;
  } cases[] = {
      {"120", 120s, "delay-seconds"},
      {"0", 0s, "no wait"},
      {" 7\t", 7s, "surrounding whitespace"},
      {"99999999999999999999", 86400s, "no overflow: a day at most"},
      {"Sun, 06 Nov 1994 08:50:07 GMT", 30s, "IMF-fixdate"},
      {"Sunday, 06-Nov-94 08:50:37 GMT", 60s, "the obsolete RFC 850 form"},
      {"Sun Nov  6 08:51:37 1994", 120s, "the obsolete asctime form"},
      {"Sun, 06 Nov 1994 08:00:00 GMT", 0s, "a date gone by: no wait"},
      {"Mon, 07 Nov 1994 08:49:37 GMT", 86400s, "a day ahead"},
      {"Sat, 01 Jan 0000 00:00:00 GMT", 0s, "year 0: gone by, beyond the clock's nanoseconds"},
      {"", std::nullopt, "empty"},
      {"-5", std::nullopt, "a negative count"},
      {"1.5", std::nullopt, "a fraction"},
      {"soon", std::nullopt, "words"},
      {"Sun, 06 Nov 1994 08:49:37 UTC", std::nullopt, "only GMT is allowed"},
      {"Sun, 31 Nov 1994 08:49:37 GMT", std::nullopt, "no such day"},
      {"Sun, 06 Noy 1994 08:49:37 GMT", std::nullopt, "no such month"},
      {"Sun, 06 Nov 1994 24:00:00 GMT", std::nullopt, "no such hour"},
      {"Sun, 06 Nov 1994 8:49:37 GMT", std::nullopt, "a time without its two digits"},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseRetryAfter(c.value, now), c.wait) << c.why;
}

}  // namespace
}  // namespace vexmor
