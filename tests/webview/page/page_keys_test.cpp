// Which keys the shell takes: key presses given to the window as the display
// gives them, on a page that prevents every key and on one that prevents
// none. The shell reloads, zooms, opens the find bar or closes the window
// only when the page left the key alone, and ordinary typing stays the page's.
#include <gtest/gtest.h>

#include "core/settings.h"
#include "platform/webview/page/find_bar.h"
#include "platform/webview/page/page_keys.h"
#include "platform/webview/preferences/shell_preferences.h"
#include "platform/webview/window_content.h"
#include "web_view_harness.h"

namespace vexmor::test {
namespace {

enum class Effect { None, Reload, Zoom, Find, Close };

struct Key {
  const char* why;
  guint keyval;
  guint state;
  Effect effect;  // what the shell does when the page leaves the key
  guint keycode_of = 0;
};

const Key Keys[] = {
    {"F5 reloads", GDK_KEY_F5, 0, Effect::Reload},
    {"Ctrl+R reloads", GDK_KEY_r, GDK_CONTROL_MASK, Effect::Reload},
    {"Ctrl+R on a Cyrillic layout (Ctrl+К) reloads", GDK_KEY_Cyrillic_ka, GDK_CONTROL_MASK,
     Effect::Reload, GDK_KEY_r},
    {"Ctrl+F on a Cyrillic layout (Ctrl+А) opens the find bar", GDK_KEY_Cyrillic_a,
     GDK_CONTROL_MASK, Effect::Find, GDK_KEY_f},
    {"Ctrl+= zooms in", GDK_KEY_equal, GDK_CONTROL_MASK, Effect::Zoom},
    {"Ctrl+- zooms out", GDK_KEY_minus, GDK_CONTROL_MASK, Effect::Zoom},
    {"Ctrl+F opens the find bar", GDK_KEY_f, GDK_CONTROL_MASK, Effect::Find},
    {"Ctrl+W closes the window", GDK_KEY_w, GDK_CONTROL_MASK, Effect::Close},
    {"a letter is typing", GDK_KEY_a, 0, Effect::None},
    {"Shift and a letter are typing", GDK_KEY_R, GDK_SHIFT_MASK, Effect::None},
    {"Ctrl+R with Super held is not the shell's", GDK_KEY_r, GDK_CONTROL_MASK | GDK_MOD4_MASK,
     Effect::None},
    {"Ctrl+Alt+F is not the shell's", GDK_KEY_f, GDK_CONTROL_MASK | GDK_MOD1_MASK, Effect::None},
};

// A page that logs every key it gets, preventing each one or none; `seen`
// has each key down and up with its key, code and keyCode.
Reply KeysPage(bool prevent) {
  return Html(
      "keys", "<input autofocus>",
      std::string("<script>var keys = [], seen = [];"
                  " function log(event) {"
                  " seen.push([event.type, event.key, event.code, event.keyCode].join(' '));"
                  " }"
                  " addEventListener('keyup', log);"
                  " addEventListener('keydown', function (event) {"
                  " keys.push(event.key); log(event);") +
          (prevent ? " event.preventDefault();" : "") + " });</script>");
}

struct Observed {
  int loads;
  double zoom;
  bool find_focused;
  int close_requests;
};

class PageKeysTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    server_.Route("/keys", KeysPage(GetParam()));
    find_bar_ = platform::AttachFindBar(window_.view());
    platform::AttachPageKeys(window_.window(), window_.view(), preferences_, *find_bar_);
    // The window manager's close asks the window; here it stays, and counts.
    g_signal_connect(window_.window(), "delete-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer requests) {
                       ++*static_cast<int*>(requests);
                       return TRUE;
                     }),
                     &close_requests_);
    window_.Show();
    gtk_window_present(window_.window());
    ASSERT_TRUE(RunUntil([&] { return gtk_window_is_active(window_.window()); }));
    window_.LoadAndWait(server_.Url("/keys"));
  }

  Observed Now() const {
    bool find_focused = false;
    for (GtkWidget* entry :
         FindWidgets(GTK_WIDGET(platform::TopBars(window_.view())), GTK_TYPE_SEARCH_ENTRY))
      find_focused |= gtk_widget_has_focus(entry) && gtk_widget_get_mapped(entry);
    return {window_.finished(), webkit_web_view_get_zoom_level(window_.view()), find_focused,
            close_requests_};
  }

  static bool Shows(const Observed& before, const Observed& after, Effect effect) {
    switch (effect) {
      case Effect::None:
        return false;
      case Effect::Reload:
        return after.loads > before.loads;
      case Effect::Zoom:
        return after.zoom != before.zoom;
      case Effect::Find:
        return after.find_focused;
      case Effect::Close:
        return after.close_requests > before.close_requests;
    }
    return false;
  }

  TestServer server_;
  TestWindow window_;
  platform::ShellPreferences preferences_{nullptr};
  platform::FindBar* find_bar_ = nullptr;
  int close_requests_ = 0;
};

TEST_P(PageKeysTest, TheShellTakesOnlyTheKeysThePageLeaves) {
  const bool page_prevents = GetParam();
  for (const Key& key : Keys) {
    SCOPED_TRACE(key.why);
    gtk_widget_grab_focus(GTK_WIDGET(window_.view()));
    Evaluate(window_.view(), "keys = []; document.querySelector('input').focus(); 0");
    const Observed before = Now();
    PressKey(window_.window(), key.keyval, key.state, key.keycode_of);
    const Effect expected = page_prevents ? Effect::None : key.effect;
    if (expected == Effect::Reload) {
      EXPECT_TRUE(
          RunUntil([&] { return Shows(before, Now(), expected) && TitleIs(window_, "keys"); }));
      continue;  // the page that saw the key is gone
    }
    // The page saw the key first; by the time it says so, the shell has had
    // whatever the page left.
    EXPECT_TRUE(RunUntil([&] { return Evaluate(window_.view(), "keys.length") == "1"; }))
        << Evaluate(window_.view(), "keys.join()");
    if (expected == Effect::None) {
      const Observed after = Now();
      for (Effect effect : {Effect::Reload, Effect::Zoom, Effect::Find, Effect::Close})
        EXPECT_FALSE(Shows(before, after, effect)) << "the shell acted on it";
    } else {
      EXPECT_TRUE(RunUntil([&] { return Shows(before, Now(), expected); }));
    }
  }
  if (!page_prevents) {
    // What was typed in the page's field stayed there.
    EXPECT_EQ(Evaluate(window_.view(), "document.querySelector('input').value"), "aR");
  }
}

// A key pressed with Ctrl or Alt where the layout gives a Cyrillic letter
// reaches the page as the US layout's key in its place, key and keyCode as
// well as code (which the engine takes from the hardware key); typed alone
// it stays the layout's. (None of them is the shell's: the page that leaves
// them sees the same.)
TEST_P(PageKeysTest, ACyrillicShortcutReachesThePageAsTheUsKeyInItsPlace) {
  const struct {
    const char* why;
    guint keyval;
    guint state;
    guint keycode_of;
    const char* seen;  // the key down and up as the page saw them
  } cases[] = {
      {"Ctrl+я on the Z key", GDK_KEY_Cyrillic_ya, GDK_CONTROL_MASK, GDK_KEY_z,
       "keydown z KeyZ 90,keyup z KeyZ 90"},
      {"Ctrl+Shift+З", GDK_KEY_Cyrillic_ZE, GDK_CONTROL_MASK | GDK_SHIFT_MASK, GDK_KEY_p,
       "keydown P KeyP 80,keyup P KeyP 80"},
      {"Alt+ф on the A key", GDK_KEY_Cyrillic_ef, GDK_MOD1_MASK, GDK_KEY_a,
       "keydown a KeyA 65,keyup a KeyA 65"},
      {"Ctrl+ё on the ` key", GDK_KEY_Cyrillic_io, GDK_CONTROL_MASK, GDK_KEY_grave,
       "keydown ` Backquote 192,keyup ` Backquote 192"},
      {"з typed alone", GDK_KEY_Cyrillic_ze, 0, GDK_KEY_p, "keydown з KeyP 0,keyup з KeyP 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    Evaluate(window_.view(), "seen = []; document.querySelector('input').focus(); 0");
    PressKey(window_.window(), c.keyval, c.state, c.keycode_of);
    EXPECT_TRUE(RunUntil([&] { return Evaluate(window_.view(), "seen.length") == "2"; }));
    EXPECT_EQ(Evaluate(window_.view(), "seen.join()"), c.seen);
  }
  // Typed alone the letter is text; with Ctrl or Alt no key typed any.
  EXPECT_EQ(Evaluate(window_.view(), "document.querySelector('input').value"),
            GetParam() ? "" : "з");
}

INSTANTIATE_TEST_SUITE_P(Pages, PageKeysTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "PagePreventsEveryKey" : "PagePreventsNone";
                         });

}  // namespace
}  // namespace vexmor::test
