/*
 * Checks which downloads started in a frame may go on. DecideFrameDownload weighs the request's
 * destination and referrer, the main frame's address and whether the user started it;
 * UserNavigations yields an answer of that last kind, remembering noted addresses until Take uses
 * them up. The two are tested apart, the first by a table, the second by a sequence of calls whose
 * order matters.
 */
#include "core/downloads/frame_download.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vexmor {
namespace {

constexpr char MainFrame[] = "http://127.0.0.1:8080/console/code";

TEST(FrameDownload, RefusesAFramesDownloadThatAnotherSiteStartedUnasked) {
  // The first rule that fits decides: a document or an unstated destination is allowed, then
  // whatever the user started, then a referrer with the main frame's origin, and the rest is
  // refused. That origin is http on port 8080, so port 8081 or https on the same host makes a
  // referrer foreign.
  const struct {
    const char* why;
    std::optional<const char*> destination;
    std::optional<const char*> referrer;
    UserStarted user;
    FrameDownloadVerdict expected;
  } cases[] = {
      {"rule 1: the main frame's navigation", "document", "http://foreign.example/",
       UserStarted::No, FrameDownloadVerdict::Allow},
      {"rule 1: a link's download attribute, judged in the web process", std::nullopt, std::nullopt,
       UserStarted::No, FrameDownloadVerdict::Allow},
      {"rule 2: the user clicked in a foreign frame", "iframe", "http://foreign.example/f",
       UserStarted::Yes, FrameDownloadVerdict::Allow},
      {"rule 3: the service's own frame", "iframe", "http://127.0.0.1:8080/frame", UserStarted::No,
       FrameDownloadVerdict::Allow},
      {"rule 3: the service's page set the frame's address", "iframe",
       "http://127.0.0.1:8080/console/code", UserStarted::No, FrameDownloadVerdict::Allow},
      {"rule 3: an old frame element", "frame", "http://127.0.0.1:8080/", UserStarted::No,
       FrameDownloadVerdict::Allow},
      {"rule 4: a foreign frame unasked", "iframe", "http://foreign.example/f", UserStarted::No,
       FrameDownloadVerdict::Refuse},
      {"rule 4: another port is another origin", "iframe", "http://127.0.0.1:8081/f",
       UserStarted::No, FrameDownloadVerdict::Refuse},
      {"rule 4: another scheme is another origin", "iframe", "https://127.0.0.1:8080/f",
       UserStarted::No, FrameDownloadVerdict::Refuse},
      {"rule 4: a starter that hid itself", "iframe", std::nullopt, UserStarted::No,
       FrameDownloadVerdict::Refuse},
      {"rule 4: a referrer that is no URL", "iframe", "not a url", UserStarted::No,
       FrameDownloadVerdict::Refuse},
  };
  for (const auto& c : cases) {
    // The views only point at the table's string literals, which outlive the call.
    const DownloadRequestFacts facts{
        c.destination ? std::optional<std::string_view>(*c.destination) : std::nullopt,
        c.referrer ? std::optional<std::string_view>(*c.referrer) : std::nullopt};
    EXPECT_EQ(DecideFrameDownload(facts, MainFrame, c.user), c.expected) << c.why;
  }
  // Opaque origins equal nothing, themselves included.
  EXPECT_EQ(
      DecideFrameDownload({"iframe", "data:text/html,x"}, "data:text/html,x", UserStarted::No),
      FrameDownloadVerdict::Refuse);
}

TEST(FrameDownload, AUserNavigationCountsOnceAndOnlyTheLatestAreKept) {
  UserNavigations navigations;
  navigations.Note("http://a.example/1");
  EXPECT_EQ(navigations.Take("http://a.example/2"), UserStarted::No);
  EXPECT_EQ(navigations.Take("http://a.example/1"), UserStarted::Yes);
  EXPECT_EQ(navigations.Take("http://a.example/1"), UserStarted::No) << "used up";

  // The loop notes one address more than is kept, /0 to /MaxPending, so just /0 is pushed out.
  // Nothing is pending before it, as the only earlier note was taken.
  for (std::size_t i = 0; i <= UserNavigations::MaxPending; ++i)
    navigations.Note("http://a.example/" + std::to_string(i));
  EXPECT_EQ(navigations.Take("http://a.example/0"), UserStarted::No) << "the oldest went";
  EXPECT_EQ(navigations.Take("http://a.example/1"), UserStarted::Yes);
}

}  // namespace
}  // namespace vexmor
