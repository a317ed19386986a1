// The answer deadline: a main-frame load whose response does not come in time
// ends in the load error page; a response that came is never cut, however
// slow its body; while the page waits on its user the deadline is held.
#include <gtest/gtest.h>

#include <glib.h>

#include <filesystem>
#include <vector>

#include "core/preferences/preferences_file.h"
#include "core/settings.h"
#include "core/ui_texts.h"
#include "platform/webview/page/permission_prompt.h"
#include "platform/webview/recovery/load_error_page.h"
#include "platform/webview/window_content.h"
#include "web_view_harness.h"

namespace vexmor::test {
namespace {

TEST(AnswerDeadlineTest, StopsASilentHostAndLeavesASlowBodyAlone) {
  TestServer server;
  server.Route("/silent", Reply{"", Reply::Then::Hold});
  // The headers and more than the 512 bytes the engine waits for to report
  // the response; the rest of the body comes when the test releases it.
  const std::string start =
      "<!doctype html><html><head><title>slow</title></head><body>" + std::string(1000, 'x');
  const std::string rest = "</body></html>";
  server.Route("/slow", Reply{"HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                                  std::to_string(start.size() + rest.size()) + "\r\n\r\n" + start,
                              Reply::Then::Hold});

  TestWindow slow, silent;
  for (TestWindow* window : {&slow, &silent}) {
    platform::AttachLoadErrorPage(window->view(), server.Origin());
    window->Show();
  }
  // The slow page starts first, so its deadline would pass first.
  webkit_web_view_load_uri(slow.view(), server.Url("/slow").c_str());
  ASSERT_TRUE(RunUntil([&] { return slow.Title() == "slow"; }));
  webkit_web_view_load_uri(silent.view(), server.Url("/silent").c_str());

  EXPECT_EQ(AwaitShellPage(silent, MainFrameAnswerTimeout + 20s),
            texts::LoadErrorNotAnsweringTitle);
  EXPECT_EQ(silent.Uri(), server.Url("/silent"));
  EXPECT_TRUE(webkit_web_view_is_loading(slow.view())) << "the slow body was cut";
  EXPECT_EQ(slow.Title(), "slow");

  server.ReleaseHeld(rest);
  EXPECT_TRUE(RunUntil([&] { return TitleIs(slow, "slow"); }));
  EXPECT_EQ(Evaluate(slow.view(), "document.body.textContent.length"), "1000");
}

// A permission prompt of the page shown is open while the next page loads
// from a silent host: the page waits on its user, and the deadline with it,
// however long; answered, the deadline runs.
TEST(AnswerDeadlineTest, IsHeldWhileThePageWaitsOnItsUser) {
  const std::filesystem::path preferences_file = PreferencesFilePath(g_get_user_config_dir());
  std::filesystem::remove(preferences_file);
  TestServer server;
  server.Route("/ask", Html("asking"));
  server.Route("/silent", Reply{"", Reply::Then::Hold});
  {
    platform::ShellPreferences preferences(nullptr);
    TestWindow window;
    platform::AttachLoadErrorPage(window.view(), server.Origin());
    platform::AttachPermissionPrompt(window.view(), server.Origin(), preferences);
    window.Show();
    webkit_web_view_load_uri(window.view(), server.Url("/ask").c_str());
    ASSERT_TRUE(RunUntil([&] { return TitleIs(window, "asking"); }));
    Evaluate(window.view(), "Notification.requestPermission(); 0");
    const auto prompts = [&] {
      return FindWidgets(GTK_WIDGET(platform::PromptBars(window.view())), GTK_TYPE_INFO_BAR);
    };
    ASSERT_TRUE(RunUntil([&] { return prompts().size() == 1; }));

    webkit_web_view_load_uri(window.view(), server.Url("/silent").c_str());
    EXPECT_EQ(AwaitShellPage(window, MainFrameAnswerTimeout + 5s), "")
        << "the deadline ran while the page waited on its user";
    const std::vector<GtkWidget*> open = prompts();
    ASSERT_EQ(open.size(), 1u) << "the prompt went with a page that never came";
    gtk_info_bar_response(GTK_INFO_BAR(open[0]), GTK_RESPONSE_REJECT);
    EXPECT_EQ(AwaitShellPage(window, MainFrameAnswerTimeout + 20s),
              texts::LoadErrorNotAnsweringTitle);
  }
  std::filesystem::remove(preferences_file);
}

}  // namespace
}  // namespace vexmor::test
