// The sign-in dialog in a real web view: while it asks, the page waits on the
// user and the answer deadline does not stop the load; refusals ask again
// until three in a row show the server's answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/ui_texts.h"
#include "platform/webview/page/sign_in_dialog.h"
#include "platform/webview/recovery/load_error_page.h"
#include "platform/webview/window_content.h"
#include "web_view_harness.h"

namespace vexmor::test {
namespace {

// A server that refuses every user name and password for `realm`, with a
// page of its own. Each answer ends its connection, and says so: the answer
// to the dialog comes on a connection of its own.
Reply Refusal(std::string_view realm = "staff") {
  const std::string body = "<!doctype html><html><head><title>refused</title></head></html>";
  return Reply{"HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic realm=\"" +
               std::string(realm) +
               "\"\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
               std::to_string(body.size()) + "\r\n\r\n" + body};
}

class SignInDialogTest : public testing::Test {
 protected:
  void SetUp() override {
    server_.Route("/guarded", Refusal());
    dialog_ = &platform::AttachSignInDialog(window_.view());
    platform::AttachLoadErrorPage(window_.view(), server_.Origin());
    window_.Show();
  }

  void Load(std::string_view path) {
    webkit_web_view_load_uri(window_.view(), server_.Url(path).c_str());
  }

  GtkWidget* Overlay() const { return GTK_WIDGET(platform::PageOverlay(window_.view())); }

  GtkWidget* Button(std::string_view label) const {
    for (GtkWidget* button : FindWidgets(Overlay(), GTK_TYPE_BUTTON)) {
      if (gtk_widget_get_mapped(button) && gtk_button_get_label(GTK_BUTTON(button)) == label)
        return button;
    }
    return nullptr;
  }

  bool Says(std::string_view text) const {
    for (GtkWidget* label : FindWidgets(Overlay(), GTK_TYPE_LABEL)) {
      if (gtk_widget_get_mapped(label) && gtk_label_get_text(GTK_LABEL(label)) == text) return true;
    }
    return false;
  }

  // The user name field, then the password field, told apart by the
  // password's hidden text.
  std::vector<GtkWidget*> Fields() const {
    std::vector<GtkWidget*> fields = FindWidgets(Overlay(), GTK_TYPE_ENTRY);
    std::stable_partition(fields.begin(), fields.end(), [](GtkWidget* field) {
      return gtk_entry_get_visibility(GTK_ENTRY(field));
    });
    return fields;
  }

  bool Asking() const { return dialog_->open() && Button(texts::SignInSubmit) != nullptr; }

  TestServer server_;
  TestWindow window_;
  platform::SignInDialog* dialog_ = nullptr;
};

TEST_F(SignInDialogTest, TheDeadlineWaitsWhileTheUserIsAsked) {
  Load("/guarded");
  ASSERT_TRUE(RunUntil([&] { return Asking(); }));
  const int asked = server_.Requests("/guarded");
  // Past the deadline the load is still there, waiting on the user.
  EXPECT_FALSE(RunUntil([&] { return !Asking(); }, MainFrameAnswerTimeout + 5s))
      << "the dialog went while the user was asked";
  EXPECT_TRUE(webkit_web_view_is_loading(window_.view()));
  gtk_button_clicked(GTK_BUTTON(Button(texts::SignInCancel)));
  EXPECT_TRUE(RunUntil([&] { return TitleIs(window_, "refused"); }));
  EXPECT_FALSE(dialog_->open());
  EXPECT_EQ(server_.Requests("/guarded"), asked);
}

TEST_F(SignInDialogTest, ThreeRefusalsInARowShowTheServersAnswer) {
  Load("/guarded");
  ASSERT_TRUE(RunUntil([&] { return Asking(); }));
  int answered = 0;  // requests the server had when the dialog was last answered
  for (int refusals = 0; refusals < SignInRefusalsBeforeGivingUp; ++refusals) {
    // Each answer is a request of its own (a loaded machine's network stack
    // may send one again on a new connection: more, never fewer).
    // Asked anew: the password typed into the last one is gone.
    ASSERT_TRUE(RunUntil([&] {
      return Asking() && server_.Requests("/guarded") > answered && Fields().size() == 2 &&
             std::string_view(gtk_entry_get_text(GTK_ENTRY(Fields()[1]))).empty();
    })) << "not asked after "
        << refusals << " refusals, " << server_.Requests("/guarded") << " requests";
    answered = server_.Requests("/guarded");
    EXPECT_EQ(Says(texts::SignInWrong), refusals > 0);
    const std::vector<GtkWidget*> fields = Fields();
    ASSERT_EQ(fields.size(), 2u);
    ASSERT_FALSE(gtk_entry_get_visibility(GTK_ENTRY(fields[1]))) << "the password is shown";
    // The name typed before is kept; the keyboard is in the first empty field.
    EXPECT_EQ(std::string(gtk_entry_get_text(GTK_ENTRY(fields[0]))), refusals > 0 ? "anna" : "");
    EXPECT_EQ(gtk_window_get_focus(window_.window()), fields[refusals > 0 ? 1 : 0]);
    gtk_entry_set_text(GTK_ENTRY(fields[0]), "anna");
    gtk_entry_set_text(GTK_ENTRY(fields[1]), "wrong");
    gtk_widget_activate(fields[1]);  // Enter
  }
  EXPECT_TRUE(RunUntil([&] { return TitleIs(window_, "refused"); }));
  EXPECT_FALSE(dialog_->open());
  EXPECT_GE(server_.Requests("/guarded"), SignInRefusalsBeforeGivingUp + 1);
}

TEST_F(SignInDialogTest, RequestsThatComeWhileOneIsAskedWaitTheirTurn) {
  server_.Route("/a.png", Refusal("a"));
  server_.Route("/b.png", Refusal("b"));
  server_.Route("/two", Html("two", "<img src=\"/a.png\"><img src=\"/b.png\">"));
  Load("/two");
  const std::string a = "Сервер сообщает: «a»", b = "Сервер сообщает: «b»";
  ASSERT_TRUE(RunUntil([&] { return Asking() && (Says(a) || Says(b)); }));
  const bool a_first = Says(a);
  ASSERT_TRUE(
      RunUntil([&] { return server_.Requests("/a.png") + server_.Requests("/b.png") == 2; }));
  gtk_button_clicked(GTK_BUTTON(Button(texts::SignInCancel)));
  EXPECT_TRUE(RunUntil([&] { return Asking() && Says(a_first ? b : a); }))
      << "the second request was not asked";
  EXPECT_FALSE(Says(a_first ? a : b));
  gtk_button_clicked(GTK_BUTTON(Button(texts::SignInCancel)));
  EXPECT_TRUE(RunUntil([&] { return !dialog_->open(); }));
  EXPECT_EQ(Button(texts::SignInSubmit), nullptr);
}

}  // namespace
}  // namespace vexmor::test
