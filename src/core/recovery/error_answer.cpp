#include "core/recovery/error_answer.h"

#include <algorithm>
#include <array>
#include <vector>

namespace vexmor {
namespace {

using std::chrono::seconds;

// Any wait beyond a day is as good as a day: the schedule caps it far lower.
constexpr seconds LongestWait{86400};

// Accepts ASCII digits only, so a sign or a space gives nullopt. The callers' max of at most 6
// keeps value from overflowing.
std::optional<long long> Digits(std::string_view text, std::size_t min, std::size_t max) {
  if (text.size() < min || text.size() > max) return std::nullopt;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

std::optional<unsigned> Month(std::string_view name) {
  constexpr std::array<std::string_view, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  for (unsigned i = 0; i < months.size(); ++i)
    if (months[i] == name) return i + 1;
  return std::nullopt;
}

// "08:49:37" as seconds into the day.
std::optional<seconds> TimeOfDay(std::string_view text) {
  // The length test comes first so that the indexes and substrings below stay in range.
  if (text.size() != 8 || text[2] != ':' || text[5] != ':') return std::nullopt;
  auto h = Digits(text.substr(0, 2), 2, 2), m = Digits(text.substr(3, 2), 2, 2),
       s = Digits(text.substr(6, 2), 2, 2);
  // 60 is a leap second.
  if (!h || !m || !s || *h > 23 || *m > 59 || *s > 60) return std::nullopt;
  return seconds(*h * 3600 + *m * 60 + *s);
}

// Runs of separators give no empty tokens, so the two spaces in an asctime "Nov  6" do not shift
// the later fields. The views point into text and must not outlive it.
std::vector<std::string_view> Tokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t start = 0;
  // i goes up to text.size() so that the end of the text closes the last token.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == ' ' || text[i] == ',' || text[i] == '-') {
      if (i > start) tokens.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return tokens;
}

// https://www.rfc-editor.org/rfc/rfc9110#name-date-time-formats
std::optional<std::chrono::sys_seconds> HttpDate(std::string_view text) {
  const std::vector<std::string_view> t = Tokens(text);
  std::optional<long long> day, year;
  std::optional<unsigned> month;
  std::optional<seconds> time;
  if (t.size() == 5) {  // asctime: Sun Nov  6 08:49:37 1994
    month = Month(t[1]);
    day = Digits(t[2], 1, 2);
    time = TimeOfDay(t[3]);
    year = Digits(t[4], 4, 4);
  } else if (t.size() == 6 && t[5] == "GMT") {  // IMF-fixdate and RFC 850
    // Both forms split alike: "Sun, 06 Nov 1994 08:49:37 GMT" and "Sunday, 06-Nov-94 08:49:37 GMT"
    // have the day in t[1] and the year in t[3]. The weekday in t[0] is not checked.
    day = Digits(t[1], 2, 2);
    month = Month(t[2]);
    time = TimeOfDay(t[4]);
    year = Digits(t[3], 4, 4);
    if (!year) {
      // A two-digit year is the latest one with those digits not far ahead.
      year = Digits(t[3], 2, 2);
      if (year) *year += *year < 70 ? 2000 : 1900;
    }
  }
  if (!day || !month || !time || !year) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year(static_cast<int>(*year)),
                                         std::chrono::month(*month),
                                         std::chrono::day(static_cast<unsigned>(*day))};
  // Rejects days such as 31 Feb, which sys_days would otherwise carry over into March.
  if (!date.ok()) return std::nullopt;
  return std::chrono::sys_days(date) + *time;
}

}  // namespace

bool ShowsShellPageForAnswer(unsigned status, EngineShows shows, BodyKnownEmpty empty) {
  return status >= 400 && (shows == EngineShows::No || empty == BodyKnownEmpty::Yes);
}

bool RetriesAnswerByItself(unsigned status) {
  return status == 429 || status == 502 || status == 503 || status == 504;
}

std::optional<seconds> ParseRetryAfter(std::string_view value,
                                       std::chrono::system_clock::time_point now) {
  while (!value.empty() && (value.front() == ' ' || value.front() == '\t')) value.remove_prefix(1);
  while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.remove_suffix(1);
  if (value.empty()) return std::nullopt;
  if (value.find_first_not_of("0123456789") == std::string_view::npos) {
    if (value.size() > 6) return LongestWait;  // no overflow, however long
    return std::min(seconds(*Digits(value, 1, 6)), LongestWait);
  }
  const std::optional<std::chrono::sys_seconds> date = HttpDate(value);
  if (!date) return std::nullopt;
  // In seconds: a date in year 0 is too far back for the clock's nanoseconds.
  const auto wait = *date - std::chrono::time_point_cast<seconds>(now);
  return std::clamp(wait, seconds(0), LongestWait);
}

}  // namespace vexmor
