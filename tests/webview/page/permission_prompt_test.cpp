// The permission bar: the user's answer goes to the page and is kept, so that
// the next start answers the same request without asking; a request still
// open when its page goes is denied. While a bar is open the page waits on
// its user.
#include <gtest/gtest.h>

#include <glib.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/webview/page/permission_prompt.h"
#include "platform/webview/page/waiting_on_user.h"
#include "platform/webview/window_content.h"
#include "web_view_harness.h"

namespace vexmor::test {
namespace {

// The engine asks only for a page the user acted on; a script the shell runs
// counts as that.
void Ask(const TestWindow& window) {
  ASSERT_TRUE(RunUntil([&] { return TitleIs(window, "asking"); }));
  Evaluate(window.view(),
           "Notification.requestPermission().then(answer => { document.title = answer; }); 0");
}

std::filesystem::path PreferencesFile() { return PreferencesFilePath(g_get_user_config_dir()); }

std::vector<GtkWidget*> PromptBars(const TestWindow& window) {
  return FindWidgets(GTK_WIDGET(platform::PromptBars(window.view())), GTK_TYPE_INFO_BAR);
}

class PermissionPromptTest : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::remove(PreferencesFile());
    server_.Route("/ask", Html("asking"));
    server_.Route("/other", Html("other"));
  }
  void TearDown() override { std::filesystem::remove(PreferencesFile()); }

  // A window as the shell builds it at start, on the kept preferences.
  std::unique_ptr<TestWindow> Start() {
    preferences_.reset();  // the last start's answers written, as at its end
    preferences_ = std::make_unique<platform::ShellPreferences>(nullptr);
    auto window = std::make_unique<TestWindow>();
    platform::AttachPermissionPrompt(window->view(), server_.Origin(), *preferences_);
    window->Show();
    return window;
  }

  TestServer server_;
  std::unique_ptr<platform::ShellPreferences> preferences_;
};

TEST_F(PermissionPromptTest, TheAnswerReachesThePageAndIsKeptForTheNextStart) {
  struct Row {
    gint response;
    const char* page_sees;
  } const rows[] = {{GTK_RESPONSE_ACCEPT, "granted"}, {GTK_RESPONSE_REJECT, "denied"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.page_sees);
    std::filesystem::remove(PreferencesFile());
    {
      auto window = Start();
      webkit_web_view_load_uri(window->view(), server_.Url("/ask").c_str());
      Ask(*window);
      ASSERT_TRUE(RunUntil([&] { return PromptBars(*window).size() == 1; }));
      gtk_info_bar_response(GTK_INFO_BAR(PromptBars(*window)[0]), row.response);
      EXPECT_TRUE(RunUntil([&] { return window->Title() == row.page_sees; })) << window->Title();
      EXPECT_TRUE(PromptBars(*window).empty());
    }
    // The next start reads the answer and gives it without a bar.
    auto window = Start();
    webkit_web_view_load_uri(window->view(), server_.Url("/ask").c_str());
    Ask(*window);
    EXPECT_TRUE(RunUntil([&] { return window->Title() == row.page_sees; })) << window->Title();
    EXPECT_TRUE(PromptBars(*window).empty());
  }
}

TEST_F(PermissionPromptTest, AnOpenRequestGoesWithItsPageAndIsNotKept) {
  auto window = Start();
  webkit_web_view_load_uri(window->view(), server_.Url("/ask").c_str());
  Ask(*window);
  ASSERT_TRUE(RunUntil([&] { return PromptBars(*window).size() == 1; }));
  webkit_web_view_load_uri(window->view(), server_.Url("/other").c_str());
  ASSERT_TRUE(RunUntil([&] { return TitleIs(*window, "other"); }));
  EXPECT_TRUE(PromptBars(*window).empty());
  EXPECT_TRUE(preferences_->values().permissions.empty());

  // Unanswered, it is asked again.
  webkit_web_view_load_uri(window->view(), server_.Url("/ask").c_str());
  Ask(*window);
  EXPECT_TRUE(RunUntil([&] { return PromptBars(*window).size() == 1; }));
}

// The page waits while any prompt of its is open: a second one keeps it
// waiting when the first is answered, and the last one's end, whichever it
// is, ends the wait.
TEST_F(PermissionPromptTest, ThePageWaitsOnItsUserWhileAPromptIsOpen) {
  enum class End { Allow, Deny, PageGoes };
  struct Row {
    const char* why;
    End end;
  } const rows[] = {
      {"allowed", End::Allow}, {"denied", End::Deny}, {"its page goes", End::PageGoes}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    preferences_.reset();  // the last row's answers written, and then forgotten
    std::filesystem::remove(PreferencesFile());
    auto window = Start();
    platform::WaitingOnUser& waiting = platform::WaitingOnUserOf(window->view());
    std::vector<bool> heard;
    auto watch =
        std::make_shared<platform::WaitingOnUser::Changed>([&](bool now) { heard.push_back(now); });
    waiting.Watch(watch);
    webkit_web_view_load_uri(window->view(), server_.Url("/ask").c_str());
    ASSERT_TRUE(RunUntil([&] { return TitleIs(*window, "asking"); }));
    EXPECT_FALSE(waiting.waiting());
    Evaluate(window->view(), "Notification.requestPermission(); 0");
    ASSERT_TRUE(RunUntil([&] { return PromptBars(*window).size() == 1; }));
    Evaluate(window->view(), "navigator.geolocation.getCurrentPosition(() => {}, () => {}); 0");
    ASSERT_TRUE(RunUntil([&] { return PromptBars(*window).size() == 2; }));
    EXPECT_TRUE(waiting.waiting());

    gtk_info_bar_response(GTK_INFO_BAR(PromptBars(*window)[0]), GTK_RESPONSE_REJECT);
    EXPECT_TRUE(waiting.waiting()) << "the second prompt is still open";
    switch (row.end) {
      case End::Allow:
      case End::Deny:
        gtk_info_bar_response(GTK_INFO_BAR(PromptBars(*window)[0]),
                              row.end == End::Allow ? GTK_RESPONSE_ACCEPT : GTK_RESPONSE_REJECT);
        break;
      case End::PageGoes:
        webkit_web_view_load_uri(window->view(), server_.Url("/other").c_str());
        ASSERT_TRUE(RunUntil([&] { return TitleIs(*window, "other"); }));
        break;
    }
    EXPECT_TRUE(PromptBars(*window).empty());
    EXPECT_FALSE(waiting.waiting());
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  }
}

}  // namespace
}  // namespace vexmor::test
