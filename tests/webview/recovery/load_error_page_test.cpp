// The load error page: shown for a page that cannot be reached, tried again
// until its server answers, left by Back without a history entry of its own
// and without a retry left behind.
#include <gtest/gtest.h>

#include <optional>

#include "core/settings.h"
#include "core/ui_texts.h"
#include "platform/webview/recovery/load_error_page.h"
#include "web_view_harness.h"

namespace vexmor::test {
namespace {

// A refused connection on this machine: the service is not answering.
// The first tries come at this interval.
constexpr auto RetryInterval = LoadRetryFirstInterval;
const std::string NotAnswering(texts::LoadErrorNotAnsweringTitle);

class LoadErrorPageTest : public testing::Test {
 protected:
  void SetUp() override {
    port_ = ClosedPort();
    origin_ = *url::Url::Parse("http://127.0.0.1:" + std::to_string(port_) + "/");
    platform::AttachLoadErrorPage(window_.view(), *origin_);
    window_.Show();
  }
  std::string Url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
  }

  std::uint16_t port_ = 0;
  std::optional<url::Url> origin_;
  TestWindow window_;
};

TEST_F(LoadErrorPageTest, ShownInPlaceOfThePageAndRetriedUntilTheServerIsBack) {
  webkit_web_view_load_uri(window_.view(), Url("/console").c_str());
  ASSERT_EQ(AwaitShellPage(window_), NotAnswering);
  // The window still names the page it stands for, and a reload asks for it.
  EXPECT_EQ(window_.Uri(), Url("/console"));

  TestServer server(port_);
  server.Route("/console", Html("alive"));
  ASSERT_TRUE(RunUntil([&] { return TitleIs(window_, "alive"); }, 20s))
      << "the page was not tried again: " << window_.Title();
  EXPECT_EQ(server.Requests("/console"), 1);
}

TEST_F(LoadErrorPageTest, BackLeavesItAndEndsItsRetry) {
  std::optional<TestServer> server(std::in_place, port_);
  server->Route("/first", Html("first"));
  webkit_web_view_load_uri(window_.view(), Url("/first").c_str());
  ASSERT_TRUE(RunUntil([&] { return TitleIs(window_, "first"); }));
  server.reset();

  webkit_web_view_load_uri(window_.view(), Url("/second").c_str());
  ASSERT_EQ(AwaitShellPage(window_), NotAnswering);
  // The error page took the failed load's entry, and added none.
  WebKitBackForwardList* history = webkit_web_view_get_back_forward_list(window_.view());
  EXPECT_EQ(g_list_length(webkit_back_forward_list_get_back_list(history)), 1u);
  EXPECT_STREQ(
      webkit_back_forward_list_item_get_uri(webkit_back_forward_list_get_current_item(history)),
      Url("/second").c_str());

  // Back shows the first page again (kept by the engine's page cache), and
  // the error page's retry is over: the second page is never asked for.
  webkit_web_view_go_back(window_.view());
  ASSERT_TRUE(
      RunUntil([&] { return window_.Uri() == Url("/first") && TitleIs(window_, "first"); }));
  server.emplace(port_);
  server->Route("/second", Html("second"));
  EXPECT_FALSE(RunUntil([&] { return server->Requests("/second") > 0; }, 3 * RetryInterval))
      << "the page left by Back was tried again";
  EXPECT_EQ(window_.Title(), "first");
}

TEST_F(LoadErrorPageTest, PagesOutsideTheWindowKeepTheEnginesOwnFailure) {
  // Another origin, which the policy hands to the browser, is not the error
  // page's: the failed load ends without the shell's page being asked for.
  const std::string foreign = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
  window_.LoadAndWait(foreign);
  ASSERT_TRUE(RunUntil([&] { return !webkit_web_view_is_loading(window_.view()); }));
  EXPECT_NE(window_.Title(), "Vexmor");
}

}  // namespace
}  // namespace vexmor::test
