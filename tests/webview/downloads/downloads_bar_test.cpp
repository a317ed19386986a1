// The downloads bar below the page: a row per download that follows it
// (progress, landed, failed, cancelled), at most three rows and one that
// counts the others, the window's size kept; and the one message for the
// downloads refused to a frame of another site.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/downloads/download_status.h"
#include "core/ui_texts.h"
#include "platform/webview/downloads/download_callback.h"
#include "platform/webview/window_content.h"
#include "recording_opener.h"
#include "web_view_harness.h"

namespace vexmor::test {
namespace {

// The responses of the bar's rows (downloads_bar.cpp).
constexpr gint CancelResponse = 1;
constexpr gint CloseResponse = 4;

std::string Text(GtkWidget* info_bar) {
  const auto labels =
      FindWidgets(gtk_info_bar_get_content_area(GTK_INFO_BAR(info_bar)), GTK_TYPE_LABEL);
  return labels.empty() ? "" : gtk_label_get_text(GTK_LABEL(labels[0]));
}

// What the area below the page holds: the download rows, oldest first, and
// the bars packed there directly (the row counting the others, messages).
struct BottomArea {
  std::vector<GtkWidget*> rows;
  std::vector<GtkWidget*> bars;
};

BottomArea Bottom(WebKitWebView* view) {
  GtkWidget* bottom = GTK_WIDGET(platform::BottomBars(view));
  BottomArea area;
  for (GtkWidget* bar : FindWidgets(bottom, GTK_TYPE_INFO_BAR))
    (gtk_widget_get_parent(bar) == bottom ? area.bars : area.rows).push_back(bar);
  return area;
}

std::vector<std::string> Texts(const std::vector<GtkWidget*>& bars, bool only_visible) {
  std::vector<std::string> texts;
  for (GtkWidget* bar : bars)
    if (!only_visible || gtk_widget_get_visible(bar)) texts.push_back(Text(bar));
  return texts;
}

// The text of the row counting the rows not shown, "" while it is hidden.
std::string More(WebKitWebView* view) {
  const std::string prefix(texts::DownloadMore);
  for (GtkWidget* bar : Bottom(view).bars) {
    const std::string text = Text(bar);
    if (text.starts_with(prefix)) return gtk_widget_get_visible(bar) ? text : "";
  }
  return "";
}

class DownloadsBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::AttachDownloadCallback(window_.context(), TestApplication(), opener_);
    platform::AttachFrameDownloadRule(window_.view());
    platform::AttachUnshowableResponseDownloads(window_.view());
    g_signal_connect(window_.context(), "download-started",
                     G_CALLBACK(+[](WebKitWebContext*, WebKitDownload*, gpointer started) {
                       ++*static_cast<int*>(started);
                     }),
                     &started_);
  }
  void TearDown() override {
    g_signal_handlers_disconnect_by_data(window_.context(), &started_);
    server_.ReleaseHeld();
  }

  // Shows the window in front, as the user has it while downloading (one in
  // the back also gets a notification of each finished download).
  void Show() {
    window_.Show();
    gtk_window_present(window_.window());
    ASSERT_TRUE(RunUntil([&] { return gtk_window_is_active(window_.window()); }));
  }

  // Starts a download of `path` as a link the user follows would.
  void Download(const std::string& path) {
    webkit_web_view_download_uri(window_.view(), server_.Url(path).c_str());
  }

  TestServer server_;
  TestWindow window_;
  testing::RecordingOpener opener_;
  int started_ = 0;
};

TEST_F(DownloadsBarTest, EachRowFollowsItsDownload) {
  const std::string half(1024, 'h');
  struct Case {
    const char* why;
    const char* path;
    Reply reply;
    std::string shown;
  } const cases[] = {
      {"a download under way gives its progress", "/running",
       Attachment("running.bin", half, 2048, Reply::Then::Hold),
       RunningDownloadText("running.bin", 1024, 2048)},
      {"a finished one has landed under its name", "/landed", Attachment("landed.txt", "all of it"),
       FinishedDownloadText("landed.txt")},
      {"an error answer is a failure", "/broken",
       Reply{"HTTP/1.1 500 Internal Server Error\r\nContent-Type: application/octet-stream\r\n"
             "Content-Disposition: attachment; filename=\"broken.bin\"\r\nContent-Length: 4\r\n"
             "Connection: close\r\n\r\noops"},
       FailedDownloadText("broken.bin", DownloadFailure::Network, 500)},
  };
  Show();
  for (const Case& c : cases) server_.Route(c.path, c.reply);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::size_t before = Bottom(window_.view()).rows.size();
    Download(c.path);
    ASSERT_TRUE(RunUntil([&] {
      const auto rows = Bottom(window_.view()).rows;
      return rows.size() == before + 1 && Text(rows.back()) == c.shown;
    })) << ::testing::PrintToString(Texts(Bottom(window_.view()).rows, false));
  }
  EXPECT_TRUE(std::filesystem::exists(DownloadsFolder() + "/landed.txt"));
  EXPECT_FALSE(std::filesystem::exists(DownloadsFolder() + "/broken.bin"));
  EXPECT_EQ(More(window_.view()), "") << "three rows show without the count";

  // Cancelling the one under way says so, and leaves no file.
  GtkWidget* running = Bottom(window_.view()).rows.front();
  gtk_info_bar_response(GTK_INFO_BAR(running), CancelResponse);
  const std::string cancelled = FailedDownloadText("running.bin", DownloadFailure::Cancelled, 200);
  EXPECT_TRUE(RunUntil([&] { return Text(running) == cancelled; })) << Text(running);
  EXPECT_FALSE(std::filesystem::exists(DownloadsFolder() + "/running.bin"));
}

// The engine calls a download finished when its connection closes early;
// what arrived of it is no file, and the row says the connection broke.
TEST_F(DownloadsBarTest, ADownloadCutShortIsAFailureAndLeavesNoFile) {
  server_.Route("/cut", Attachment("cut.bin", std::string(1024, 'c'), 4096));
  Show();
  Download("/cut");
  const std::string failed = FailedDownloadText("cut.bin", DownloadFailure::Network, 0);
  ASSERT_TRUE(RunUntil([&] {
    const auto rows = Bottom(window_.view()).rows;
    return rows.size() == 1 && Text(rows.back()) == failed;
  })) << ::testing::PrintToString(Texts(Bottom(window_.view()).rows, false));
  for (const auto& entry : std::filesystem::directory_iterator(DownloadsFolder())) {
    const std::string name = entry.path().filename();
    EXPECT_FALSE(name.starts_with("cut") || name.starts_with(".vexmor-download-")) << name;
  }
}

TEST_F(DownloadsBarTest, ShowsTheLatestThreeRowsAndCountsTheOthersWithoutGrowingTheWindow) {
  // A window with room for little more than three rows and the count.
  gtk_window_set_default_size(window_.window(), 800, 260);
  Show();
  int width = 0, height = 0;
  gtk_window_get_size(window_.window(), &width, &height);

  constexpr int Files = 6;
  std::vector<std::string> landed;
  for (int i = 1; i <= Files; ++i) {
    const std::string name = "file" + std::to_string(i) + ".txt";
    server_.Route("/" + name, Attachment(name, "content " + name));
    Download("/" + name);
    landed.push_back(FinishedDownloadText(name));
    ASSERT_TRUE(RunUntil([&] {
      const auto rows = Bottom(window_.view()).rows;
      return rows.size() == landed.size() && Text(rows.back()) == landed.back();
    })) << name;
  }
  const auto latest = [&](int from, int to) {
    return std::vector<std::string>(landed.begin() + from, landed.begin() + to);
  };
  const std::string more = std::string(texts::DownloadMore) + " ";
  EXPECT_EQ(Texts(Bottom(window_.view()).rows, true), latest(3, 6));
  EXPECT_EQ(More(window_.view()), more + "3");
  // Laid out as the user sees it, the window needs no more than it had and
  // kept its size.
  GtkWidget* last = Bottom(window_.view()).rows.back();
  ASSERT_TRUE(RunUntil([&] { return gtk_widget_get_allocated_height(last) > 1; }));
  int needed = 0;
  gtk_widget_get_preferred_height(GTK_WIDGET(window_.window()), &needed, nullptr);
  EXPECT_LE(needed, height);
  int now_width = 0, now_height = 0;
  gtk_window_get_size(window_.window(), &now_width, &now_height);
  EXPECT_EQ(now_width, width);
  EXPECT_EQ(now_height, height);

  // Closing the latest row brings the oldest of the hidden ones back.
  gtk_info_bar_response(GTK_INFO_BAR(Bottom(window_.view()).rows.back()), CloseResponse);
  EXPECT_EQ(Texts(Bottom(window_.view()).rows, true), latest(2, 5));
  EXPECT_EQ(More(window_.view()), more + "2");
  // Closing rows until three are left hides the count.
  for (int closed = 0; closed < 2; ++closed)
    gtk_info_bar_response(GTK_INFO_BAR(Bottom(window_.view()).rows.front()), CloseResponse);
  EXPECT_EQ(Texts(Bottom(window_.view()).rows, true), latest(2, 5));
  EXPECT_EQ(More(window_.view()), "");
}

TEST_F(DownloadsBarTest, DownloadsRefusedToFramesOfAnotherSiteAreSaidOnce) {
  // Two frames of another site each start a download without the user.
  TestServer other;
  other.Route("/frame", Html("frame", "", "<script>location.href = '/refused.bin';</script>"));
  other.Route("/refused.bin", Attachment("refused.bin", "not for the user"));
  const std::string frame = "<iframe src='" + other.Url("/frame") + "'></iframe>";
  server_.Route("/page", Html("page", frame + frame));
  Show();
  window_.LoadAndWait(server_.Url("/page"));
  ASSERT_TRUE(RunUntil([&] { return started_ == 2; })) << started_ << " downloads started";

  const std::string refused(texts::DownloadFrameRefused);
  ASSERT_TRUE(RunUntil([&] { return !Bottom(window_.view()).bars.empty(); }));
  EXPECT_EQ(Texts(Bottom(window_.view()).bars, true), std::vector<std::string>{refused});
  EXPECT_TRUE(Bottom(window_.view()).rows.empty());
  EXPECT_FALSE(std::filesystem::exists(DownloadsFolder() + "/refused.bin"));

  // Once that message is closed, the next refusal says so again.
  gtk_info_bar_response(GTK_INFO_BAR(Bottom(window_.view()).bars.front()), CloseResponse);
  EXPECT_TRUE(Bottom(window_.view()).bars.empty());
  Evaluate(window_.view(), "document.querySelector('iframe').src += '?again'; 0");
  ASSERT_TRUE(RunUntil([&] { return started_ == 3; }));
  EXPECT_TRUE(RunUntil([&] { return Bottom(window_.view()).bars.size() == 1; }));

  // The window closed with the message open: its end reads nothing of the
  // web view, which may have gone first.
  const int warnings = ObjectWarnings();
  window_.Close();
  EXPECT_EQ(ObjectWarnings(), warnings);
}

}  // namespace
}  // namespace vexmor::test
