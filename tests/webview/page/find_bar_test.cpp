// The find bar: the count of matches of what is typed, case aside.
#include <gtest/gtest.h>

#include "core/ui_texts.h"
#include "platform/webview/page/find_bar.h"
#include "platform/webview/window_content.h"
#include "web_view_harness.h"

namespace vexmor::test {
namespace {

std::string Text(GtkWidget* label) { return gtk_label_get_text(GTK_LABEL(label)); }

TEST(FindBarTest, CountsTheMatchesOfWhatIsTyped) {
  TestServer server;
  // Apple stands here in three cases, once each, so a count that minded case would give 1 and not
  // 3. The letter p occurs 3 times in "apple pie", 2 in "Apple tart", 2 in "an APPLE" and 1 in
  // "pear": the 8 expected below.
  server.Route("/page",
               Html("fruit", "<p>apple pie</p><p>Apple tart</p><p>an APPLE</p><p>pear</p>"));
  TestWindow window;
  platform::FindBar* bar = platform::AttachFindBar(window.view());
  window.Show();
  webkit_web_view_load_uri(window.view(), server.Url("/page").c_str());
  ASSERT_TRUE(RunUntil([&] { return TitleIs(window, "fruit"); }));

  platform::OpenFindBar(*bar);
  GtkWidget* top = GTK_WIDGET(platform::TopBars(window.view()));
  const std::vector<GtkWidget*> entries = FindWidgets(top, GTK_TYPE_SEARCH_ENTRY);
  const std::vector<GtkWidget*> labels = FindWidgets(top, GTK_TYPE_LABEL);
  // Exactly one of each, or the test stops here: the rows below take index 0 as the find bar's own
  // field and count.
  ASSERT_EQ(entries.size(), 1u);
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_TRUE(gtk_widget_has_focus(entries[0]));

  const std::string count(texts::FindMatchCount);
  struct Row {
    const char* typed;
    std::string shown;
    const char* why;
  } const rows[] = {
      {"apple", count + "3", "every case of the word"},
      {"PIE", count + "1", "case does not matter"},
      {"plum", std::string(texts::FindNothing), "nothing found says so"},
      {"p", count + "8", "a letter within words"},
      {"", "", "an empty text clears the count"},
  };
  // The rows share one bar, each text replacing the last, so the empty one comes after "p" and has
  // a shown count to clear.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    gtk_entry_set_text(GTK_ENTRY(entries[0]), row.typed);
    EXPECT_TRUE(RunUntil([&] { return Text(labels[0]) == row.shown; }))
        << row.typed << ": " << Text(labels[0]);
  }
}

}  // namespace
}  // namespace vexmor::test
