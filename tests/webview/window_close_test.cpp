// The window closed while each feature is busy: nothing the features left
// behind (timers, a connection under way, a download, a prompt, the find bar,
// the engine's late reports) reads what went with the window. Meaningful under the sanitizers,
// where a read of freed memory ends the test, and by the type system's warnings, which tell of the
// reads of freed objects inside GLib that no sanitizer sees.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "core/settings.h"
#include "platform/webview/downloads/download_callback.h"
#include "platform/webview/navigation/navigation_callback.h"
#include "platform/webview/page/find_bar.h"
#include "platform/webview/page/page_keys.h"
#include "platform/webview/page/permission_prompt.h"
#include "platform/webview/page/window_close.h"
#include "platform/webview/recovery/recovery.h"
#include "platform/webview/window_content.h"
#include "recording_application.h"
#include "recording_opener.h"
#include "web_view_harness.h"

namespace vexmor::test {
namespace {

// Runs the main loop for `time`, so that whatever was pending comes due.
void RunFor(std::chrono::milliseconds time) {
  RunUntil([] { return false; }, time);
}

struct Busy {
  const char* why;
  std::function<void(TestWindow&, TestServer&, platform::FindBar&)> start;
  std::chrono::milliseconds then;  // how long the loop runs after the close
};

TEST(WindowCloseTest, WhileEachFeatureIsBusyLeavesNothingBehind) {
  const Busy cases[] = {
      {"an error page's retry pending",
       [](TestWindow& window, TestServer& server, platform::FindBar&) {
         webkit_web_view_load_uri(window.view(), server.Url("/dropped").c_str());
         ASSERT_NE(AwaitShellPage(window), "");
       },
       2 * LoadRetryFirstInterval},
      {"a load waiting for its answer",
       [](TestWindow& window, TestServer& server, platform::FindBar&) {
         webkit_web_view_load_uri(window.view(), server.Url("/silent").c_str());
         ASSERT_TRUE(RunUntil([&] { return server.Requests("/silent") == 1; }));
       },
       1s},
      {"a permission prompt open",
       [](TestWindow& window, TestServer& server, platform::FindBar&) {
         webkit_web_view_load_uri(window.view(), server.Url("/page").c_str());
         ASSERT_TRUE(RunUntil([&] { return TitleIs(window, "page"); }));
         Evaluate(window.view(), "Notification.requestPermission(); 0");
         ASSERT_TRUE(RunUntil([&] {
           return !FindWidgets(GTK_WIDGET(platform::PromptBars(window.view())), GTK_TYPE_INFO_BAR)
                       .empty();
         }));
       },
       1s},
      {"the find bar open, its search under way",
       [](TestWindow& window, TestServer& server, platform::FindBar& bar) {
         webkit_web_view_load_uri(window.view(), server.Url("/page").c_str());
         ASSERT_TRUE(RunUntil([&] { return TitleIs(window, "page"); }));
         platform::OpenFindBar(bar);
         auto entries =
             FindWidgets(GTK_WIDGET(platform::TopBars(window.view())), GTK_TYPE_SEARCH_ENTRY);
         ASSERT_EQ(entries.size(), 1u);
         gtk_entry_set_text(GTK_ENTRY(entries[0]), "word");
       },
       1s},
      {"a download under way, the server holding its body",
       [](TestWindow& window, TestServer& server, platform::FindBar&) {
         webkit_web_view_download_uri(window.view(), server.Url("/download").c_str());
         ASSERT_TRUE(RunUntil([&] {
           return !FindWidgets(GTK_WIDGET(platform::BottomBars(window.view())),
                               GTK_TYPE_PROGRESS_BAR)
                       .empty() &&
                  server.Requests("/download") == 1;
         }));
       },
       1s},
  };
  for (const Busy& busy : cases) {
    SCOPED_TRACE(busy.why);
    TestServer server;
    server.Route("/silent", Reply{"", Reply::Then::Hold});
    server.Route("/dropped", Reply{"", Reply::Then::Close});
    server.Route("/page", Html("page", "a word and a word"));
    server.Route("/download",
                 Attachment("held.bin", std::string(4096, 'x'), 1 << 20, Reply::Then::Hold));
    testing::RecordingOpener opener;
    platform::ShellPreferences preferences(nullptr);
    auto window = std::make_unique<TestWindow>();
    WebKitWebView* view = window->view();
    const url::Url origin = server.Origin();
    platform::AttachDownloadCallback(window->context(), TestApplication(), opener);
    platform::AttachFrameDownloadRule(view);
    platform::AttachNavigationCallback(view, std::make_unique<testing::RecordingApplication>(),
                                       origin, opener);
    platform::AttachRecovery(view, origin);
    platform::AttachPermissionPrompt(view, origin, preferences);
    platform::FindBar* bar = platform::AttachFindBar(view);
    platform::AttachPageKeys(window->window(), view, preferences, *bar);
    platform::AttachWindowClose(window->window(), view, [] { return false; });
    window->Show();

    busy.start(*window, server, *bar);
    const int warnings = ObjectWarnings();
    window.reset();
    RunFor(busy.then);
    // What was held ends now: the engine's late reports of it come too.
    server.ReleaseHeld();
    RunFor(200ms);
    EXPECT_EQ(ObjectWarnings(), warnings);
  }
}

}  // namespace
}  // namespace vexmor::test
