/*
 * Answers the page's permission requests, from the kept answers where they settle the matter and
 * otherwise by asking in a bar. A request is sorted into kinds, and the verdict on them either
 * answers it at once or opens a bar that holds the request until a button is pressed. Pressing one
 * stores the answer in the preferences before the request is answered and the bar destroyed. A bar
 * destroyed without an answer, as when the main frame commits a new page, denies its request.
 */
#include "platform/webview/page/permission_prompt.h"

#include <optional>
#include <string>
#include <vector>

#include "core/navigation/navigation_policy.h"
#include "core/page/permission_answer.h"
#include "core/page/permission_prompt_text.h"
#include "core/ui_texts.h"
#include "platform/webview/page/waiting_on_user.h"
#include "platform/webview/window_content.h"

namespace vexmor::platform {
namespace {

// Shared by both signal handlers and pointed to by every open request.
struct PermissionPrompt {
  WebKitWebView* web_view;
  url::Url service_origin;
  ShellPreferences* preferences;
  // The page the main frame committed last. The web view's URI names a page
  // that is only being loaded as soon as its load starts, while the old page
  // can still ask.
  std::optional<url::Url> page;
};

// One request put to the user: its bar and what the answer is for.
struct OpenRequest {
  PermissionPrompt* prompt;
  // Null once Finish has answered it, which tells DeleteOpenRequest that nothing is left to deny.
  WebKitPermissionRequest* request;  // a reference of ours
  std::string origin;
  std::vector<PermissionKind> kinds;
  GtkWidget* bar;
  WaitingOnUser::Wait wait;  // the page waits on the user while the prompt is open
};

constexpr char OpenRequestKey[] = "vexmor-permission-request";

// Empty for a request the shell does not handle. A media request for both devices gives Camera and
// Microphone together, so one bar and one answer cover the two; display capture is tested first
// and stands alone.
std::vector<PermissionKind> KindsOf(WebKitPermissionRequest* request) {
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return {PermissionKind::Notifications};
  if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) return {PermissionKind::ClipboardRead};
  if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return {PermissionKind::Geolocation};
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    if (webkit_user_media_permission_is_for_display_device(media))
      return {PermissionKind::ScreenSharing};
    std::vector<PermissionKind> kinds;
    if (webkit_user_media_permission_is_for_video_device(media))
      kinds.push_back(PermissionKind::Camera);
    if (webkit_user_media_permission_is_for_audio_device(media))
      kinds.push_back(PermissionKind::Microphone);
    return kinds;
  }
  return {};
}

void Finish(OpenRequest* open, PermissionAnswer answer) {
  if (answer == PermissionAnswer::Allow) {
    webkit_permission_request_allow(open->request);
  } else {
    webkit_permission_request_deny(open->request);
  }
  g_object_unref(open->request);
  open->request = nullptr;
  // Copied out now, since `open` must not be read once the bar is destroyed.
  WebKitWebView* web_view = open->prompt->web_view;
  gtk_widget_destroy(open->bar);  // deletes `open`
  // The pressed button had the focus and is gone, so the keys go back to the page.
  gtk_widget_grab_focus(GTK_WIDGET(web_view));
}

void OnResponse(GtkInfoBar*, gint response, gpointer data) {
  auto* open = static_cast<OpenRequest*>(data);
  // Only the allow button gives ACCEPT; any other response counts as a denial.
  const PermissionAnswer answer =
      response == GTK_RESPONSE_ACCEPT ? PermissionAnswer::Allow : PermissionAnswer::Deny;
  ShellPreferences& preferences = *open->prompt->preferences;
  // Must come before Finish, which frees the origin and kinds read here.
  RememberPermission(preferences.values().permissions, open->origin, open->kinds, answer);
  preferences.Save();
  Finish(open, answer);
}

// Runs when the bar goes, answered or not. A request still held here got no answer, so it is
// denied rather than left pending; deleting `open` also ends its wait.
void DeleteOpenRequest(gpointer data) {
  auto* open = static_cast<OpenRequest*>(data);
  if (open->request) {
    webkit_permission_request_deny(open->request);
    g_object_unref(open->request);
  }
  delete open;
}

void ShowPrompt(PermissionPrompt& prompt, WebKitPermissionRequest* request, const url::Url& page,
                std::string origin, std::vector<PermissionKind> kinds) {
  GtkWidget* bar = gtk_info_bar_new();
  auto* open = new OpenRequest{&prompt,
                               WEBKIT_PERMISSION_REQUEST(g_object_ref(request)),
                               std::move(origin),
                               std::move(kinds),
                               bar,
                               WaitOnUser(prompt.web_view)};
  // From here the bar owns `open`, and destroying the bar is the way to free it; the response
  // handler only borrows it.
  g_object_set_data_full(G_OBJECT(bar), OpenRequestKey, open, DeleteOpenRequest);
  gtk_info_bar_set_message_type(GTK_INFO_BAR(bar), GTK_MESSAGE_QUESTION);
  // Reads the kinds from `open`, as the parameter was moved from above.
  GtkWidget* label = gtk_label_new(PermissionPromptText(page, open->kinds).c_str());
  // Wraps within the window, inside a long host too, rather than widening it.
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_line_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
  gtk_widget_set_hexpand(label, TRUE);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(bar))), label);
  gtk_info_bar_add_button(GTK_INFO_BAR(bar), std::string(texts::PermissionDeny).c_str(),
                          GTK_RESPONSE_REJECT);
  gtk_info_bar_add_button(GTK_INFO_BAR(bar), std::string(texts::PermissionAllow).c_str(),
                          GTK_RESPONSE_ACCEPT);
  g_signal_connect(bar, "response", G_CALLBACK(OnResponse), open);
  gtk_box_pack_start(PromptBars(prompt.web_view), bar, FALSE, FALSE, 0);
  gtk_widget_show_all(bar);
}

// Returning TRUE tells the engine that the request is answered or will be later; FALSE leaves it
// to the engine's default handling.
gboolean OnPermissionRequest(WebKitWebView*, WebKitPermissionRequest* request, gpointer data) {
  auto& prompt = *static_cast<PermissionPrompt*>(data);
  std::vector<PermissionKind> kinds = KindsOf(request);
  if (kinds.empty()) return FALSE;  // the engine's own answer
  const std::optional<url::Url>& page = prompt.page;
  // Before the first commit there is no page: the request then counts as not from the service,
  // with the origin "null".
  const ServicePage service =
      page && IsServicePage(*page, prompt.service_origin) ? ServicePage::Yes : ServicePage::No;
  std::string origin = page ? page->GetOrigin().Serialize() : "null";
  switch (DecidePermission(service, origin, kinds, prompt.preferences->values().permissions)) {
    case PermissionVerdict::Allow:
      webkit_permission_request_allow(request);
      break;
    case PermissionVerdict::Deny:
      webkit_permission_request_deny(request);
      break;
    case PermissionVerdict::Ask:
      // ShowPrompt takes its own reference to the request, which keeps it alive after this handler
      // returns.
      ShowPrompt(prompt, request, *page, std::move(origin), std::move(kinds));
      break;
  }
  return TRUE;
}

// A new page in the main frame ends the old page's open requests: denied.
void OnLoadChanged(WebKitWebView* web_view, WebKitLoadEvent event, gpointer data) {
  // The earlier load events leave the old page in place, so its bars stay open until the commit.
  if (event != WEBKIT_LOAD_COMMITTED) return;
  const char* uri = webkit_web_view_get_uri(web_view);
  static_cast<PermissionPrompt*>(data)->page = url::Url::Parse(uri ? uri : "");
  // The list is a copy of the container's children, so destroying bars while walking it is sound;
  // only the list itself is freed afterwards.
  GList* bars = gtk_container_get_children(GTK_CONTAINER(PromptBars(web_view)));
  for (GList* item = bars; item; item = item->next) {
    // Bars without this key are not permission prompts and stay.
    if (g_object_get_data(G_OBJECT(item->data), OpenRequestKey))
      gtk_widget_destroy(GTK_WIDGET(item->data));
  }
  g_list_free(bars);
}

void DeletePrompt(gpointer data, GClosure*) { delete static_cast<PermissionPrompt*>(data); }

}  // namespace

void AttachPermissionPrompt(WebKitWebView* web_view, url::Url service_origin,
                            ShellPreferences& preferences) {
  // Owned by the "permission-request" connection, which deletes it when that handler is
  // disconnected. The "load-changed" handler borrows the same pointer, so the first must not be
  // disconnected alone.
  auto* prompt =
      new PermissionPrompt{web_view, std::move(service_origin), &preferences, std::nullopt};
  g_signal_connect_data(web_view, "permission-request", G_CALLBACK(OnPermissionRequest), prompt,
                        DeletePrompt, GConnectFlags{});
  g_signal_connect(web_view, "load-changed", G_CALLBACK(OnLoadChanged), prompt);
}

}  // namespace vexmor::platform
