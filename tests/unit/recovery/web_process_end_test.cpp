/*
 * Pins the choice between reloading and showing the stopped page once a web process has ended. It
 * depends on how the process ended and on the time since the previous crash, where nullopt means
 * there was none.
 */
#include "core/recovery/web_process_end.h"

#include <gtest/gtest.h>

namespace vexmor {
namespace {

using std::chrono::milliseconds;
using namespace std::chrono_literals;

TEST(DecideAfterWebProcessEnd, ReloadsOnceThenStopsACrashLoop) {
  struct Case {
    WebProcessEnd end;
    std::optional<milliseconds> since_previous_crash;
    AfterWebProcessEnd expected;
    const char* why;
  };
  using End = WebProcessEnd;
  using After = AfterWebProcessEnd;
  // The 30s limit is exclusive: 29999ms still counts as a crash loop, 30s does not. EndedByShell
  // is judged before the time, so it reloads even 1s after a crash.
  const Case cases[] = {
      {End::EndedByShell, std::nullopt, After::Reload, "rule 1: the shell ended it to reload"},
      {End::EndedByShell, 1s, After::Reload, "rule 1: even right after a crash"},
      {End::Crashed, 0ms, After::ShowPageStopped, "rule 2: a second crash at once"},
      {End::Crashed, 29999ms, After::ShowPageStopped, "rule 2: just within 30 s"},
      {End::ExceededMemory, 10s, After::ShowPageStopped, "rule 2: out of memory counts as a crash"},
      {End::Crashed, std::nullopt, After::Reload, "rule 3: the first crash"},
      {End::ExceededMemory, std::nullopt, After::Reload, "rule 3: the first memory kill"},
      {End::Crashed, 30s, After::Reload, "rule 3: 30 s after the previous one"},
      {End::Crashed, 1h, After::Reload, "rule 3: long after"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecideAfterWebProcessEnd(c.end, c.since_previous_crash), c.expected) << c.why;
  }
}

}  // namespace
}  // namespace vexmor
