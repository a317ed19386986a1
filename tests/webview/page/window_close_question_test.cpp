// Closing the window asks the page through a navigation that leaves it: the
// page's beforeunload decides, however long the page takes to run it. The
// window closes once the page lets it go (and then shows nothing of where the
// navigation went), at once for a page with nothing to lose or no web process
// left, and «Остаться» leaves the page, its address and its history as they
// were.
#include <gtest/gtest.h>

#include <string>

#include "core/assets/local_asset_origin.h"
#include "core/settings.h"
#include "core/ui_texts.h"
#include "platform/webview/downloads/download_callback.h"
#include "platform/webview/navigation/navigation_callback.h"
#include "platform/webview/page/window_close.h"
#include "platform/webview/recovery/recovery.h"
#include "recording_application.h"
#include "recording_opener.h"
#include "web_view_harness.h"

namespace vexmor::test {
namespace {

GtkButton* ButtonLabelled(GtkWindow* window, std::string_view label) {
  for (GtkWidget* button : FindWidgets(GTK_WIDGET(window), GTK_TYPE_BUTTON)) {
    const char* text = gtk_button_get_label(GTK_BUTTON(button));
    if (text && label == text && gtk_widget_is_visible(button)) return GTK_BUTTON(button);
  }
  return nullptr;
}

// What the window and its view went through since the close was asked for.
struct Seen {
  int closes = 0;       // delete events that went through
  int asked_shown = 0;  // pages committed at the close's navigation's address
};

enum class Page { Unsaved, NothingToLose };
enum class Before { Nothing, BusyScript, WebProcessGone };
enum class Answer { None, Stay, Close, CloseIfAsked };

struct Case {
  const char* why;
  Page page;
  Before before;
  Answer answer;  // None: the window must close without asking
};

const Case Cases[] = {
    {"unsaved input, the user stays", Page::Unsaved, Before::Nothing, Answer::Stay},
    {"unsaved input, the user closes", Page::Unsaved, Before::Nothing, Answer::Close},
    // The page's main thread is busy far longer than an engine would wait
    // for a close's answer: it is asked all the same.
    {"unsaved input on a page busy for a second", Page::Unsaved, Before::BusyScript, Answer::Stay},
    {"a page with nothing to lose", Page::NothingToLose, Before::Nothing, Answer::None},
    // The close comes as the page is loaded again: the window closes at once,
    // or the page loaded meanwhile is asked, whose question then decides.
    {"unsaved input whose web process is gone", Page::Unsaved, Before::WebProcessGone,
     Answer::CloseIfAsked},
};

constexpr char Unsaved[] =
    "<script>addEventListener('beforeunload', e => { e.preventDefault(); e.returnValue = ''; "
    "});</script>";

TEST(WindowCloseQuestionTest, AsksThePageByLeavingIt) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.why);
    TestServer server;
    server.Route("/page", Html("page",
                               "<input id=field autofocus><script>window.ticks = 0; "
                               "setInterval(() => { ++ticks; fetch('/tick'); }, 50);</script>",
                               c.page == Page::Unsaved ? Unsaved : ""));
    testing::RecordingOpener opener;
    TestWindow window;
    WebKitWebView* view = window.view();
    const url::Url origin = server.Origin();
    platform::AttachFrameDownloadRule(view);
    platform::AttachNavigationCallback(view, std::make_unique<testing::RecordingApplication>(),
                                       origin, opener);
    platform::AttachRecovery(view, origin);
    platform::AttachUnshowableResponseDownloads(view);
    platform::AttachWindowClose(window.window(), view, [] { return false; });
    Seen seen;
    // Connected last, it hears only the delete event that goes through, and
    // keeps the window, to look at it afterwards.
    g_signal_connect(window.window(), "delete-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer seen) -> gboolean {
                       ++static_cast<Seen*>(seen)->closes;
                       return TRUE;
                     }),
                     &seen);
    window.Show();
    window.LoadAndWait(server.Url("/page"));
    // A page asks before it is left only once its user has acted on it.
    Evaluate(view, "document.getElementById('field').focus(); 0");
    PressKey(window.window(), GDK_KEY_a);
    ASSERT_TRUE(
        RunUntil([&] { return Evaluate(view, "document.getElementById('field').value") == "a"; }));
    const std::string history = Evaluate(view, "String(history.length)");
    g_signal_connect(view, "load-changed",
                     G_CALLBACK(+[](WebKitWebView* view, WebKitLoadEvent event, gpointer seen) {
                       if (event == WEBKIT_LOAD_COMMITTED &&
                           webkit_web_view_get_uri(view) == LocalAssetUrl(WindowCloseAskPath))
                         ++static_cast<Seen*>(seen)->asked_shown;
                     }),
                     &seen);

    switch (c.before) {
      case Before::Nothing:
        break;
      case Before::BusyScript:
        Evaluate(
            view,
            "setTimeout(() => { const end = Date.now() + 1000; while (Date.now() < end); }); 0");
        break;
      case Before::WebProcessGone:
        webkit_web_view_terminate_web_process(view);
        ASSERT_TRUE(RunUntil([&] { return window.web_process_ends() == 1; }));
        break;
    }
    const gint64 asked_at = g_get_monotonic_time();
    gtk_window_close(window.window());

    if (c.answer == Answer::CloseIfAsked) {
      ASSERT_TRUE(RunUntil([&] {
        if (GtkButton* close = ButtonLabelled(window.window(), texts::CloseWindowClose))
          gtk_button_clicked(close);
        return seen.closes == 1;
      }));
    } else if (c.answer == Answer::None) {
      // Closed by the page's answer, not by the bound that ends a wait for
      // one (which a loaded machine may bring near, but never reach).
      ASSERT_TRUE(RunUntil([&] { return seen.closes == 1; }, 2 * WindowCloseAnswerTimeout));
      EXPECT_LT(g_get_monotonic_time() - asked_at, WindowCloseAnswerTimeout.count() * 1000);
      EXPECT_EQ(ButtonLabelled(window.window(), texts::LeavePageStay), nullptr);
    } else {
      ASSERT_TRUE(RunUntil([&] { return ButtonLabelled(window.window(), texts::LeavePageStay); }))
          << "the page was not asked";
      EXPECT_EQ(seen.closes, 0);
      GtkButton* button =
          ButtonLabelled(window.window(),
                         c.answer == Answer::Stay ? texts::LeavePageStay : texts::CloseWindowClose);
      ASSERT_NE(button, nullptr);
      gtk_button_clicked(button);
      if (c.answer == Answer::Close) {
        EXPECT_TRUE(RunUntil([&] { return seen.closes == 1; }, 5s));
      } else {
        // Whatever of the cancelled navigation is still under way has come.
        RunUntil([] { return false; }, 500ms);
        EXPECT_EQ(seen.closes, 0);
        EXPECT_EQ(window.Uri(), server.Url("/page"));
        EXPECT_EQ(Evaluate(view, "document.getElementById('field').value"), "a");
        EXPECT_EQ(Evaluate(view, "String(history.length)"), history);
        EXPECT_FALSE(webkit_web_view_can_go_back(view));
        // The page goes on running: its timers and its requests.
        const int ticks = std::stoi(Evaluate(view, "String(ticks)"));
        const int fetched = server.Requests("/tick");
        EXPECT_TRUE(RunUntil(
            [&] {
              return std::stoi(Evaluate(view, "String(ticks)")) > ticks + 2 &&
                     server.Requests("/tick") > fetched + 2;
            },
            5s));
      }
    }
    // Where the close's navigation went never becomes the page.
    RunUntil([] { return false; }, 300ms);
    EXPECT_EQ(seen.asked_shown, 0);
    EXPECT_NE(window.Uri(), LocalAssetUrl(WindowCloseAskPath));
  }
}

}  // namespace
}  // namespace vexmor::test
