/*
 * Takes WebKit's downloads from their start to a file in the download directory. The context's
 * signal leads to OnDownloadStarted, which puts a view's download to the frame rule and, unless it
 * is refused, connects the handlers for its destination, failure and end. Those handlers share one
 * ReservedFile, hung on the download object when the destination is decided and taken off by
 * whichever ending comes first. The frame rule draws on navigations noted earlier on the view, so
 * AttachFrameDownloadRule has to run before the user starts any. A separate policy handler turns
 * some main-frame responses into downloads.
 */
#include "platform/webview/downloads/download_callback.h"

#include <cerrno>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "core/downloads/download_reservation.h"
#include "core/downloads/download_status.h"
#include "core/downloads/frame_download.h"
#include "core/downloads/response_download.h"
#include "core/log_url.h"
#include "core/settings.h"
#include "platform/downloads/download_notification.h"
#include "platform/webview/downloads/downloads_bar.h"
#include "platform/webview/view_idle.h"

namespace vexmor::platform {
namespace {

constexpr char ReservationKey[] = "vexmor-reserved-file";
constexpr char UserNavigationsKey[] = "vexmor-user-navigations";

// GLib calls this when the data is cleared or replaced, or when the download is finalized, so a
// pointer got from ReservationOf is dead once the key is set to null.
void DeleteReservation(gpointer file) { delete static_cast<ReservedFile*>(file); }

// Null before a destination is decided, when none could be reserved, and after the download has
// ended; the handlers take null as nothing left to do.
ReservedFile* ReservationOf(WebKitDownload* download) {
  return static_cast<ReservedFile*>(g_object_get_data(G_OBJECT(download), ReservationKey));
}

// The window going away ends its downloads: what they reserved and wrote goes.
void OnViewDestroyed(WebKitDownload* download) {
  // A download that already finished has no reservation any more, so closing the window later
  // leaves its landed file alone.
  if (ReservedFile* file = ReservationOf(download)) {
    file->Release();
    g_object_set_data(G_OBJECT(download), ReservationKey, nullptr);
  }
}

gboolean OnDecideDestination(WebKitDownload* download, gchar* suggested_filename, gpointer) {
  const char* downloads_dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  // Without a download directory the engine keeps its own proposal.
  if (!downloads_dir) return FALSE;
  // A folder that was removed is made again, as the desktop's own set-up would.
  g_mkdir_with_parents(downloads_dir, 0755);
  auto reserved = ReserveDownloadFile(suggested_filename ? suggested_filename : "", downloads_dir);
  if (const auto* failure = std::get_if<ReservationFailure>(&reserved)) {
    g_debug("download %s: no file in %s (%s)", suggested_filename, failure->path.c_str(),
            g_strerror(failure->error));
    // Marked before the cancel, so the reason is already on the download when the cancellation's
    // own signals run. TRUE then keeps the engine's default handler from choosing a destination.
    MarkDestinationFailed(download, failure->error);
    webkit_download_cancel(download);
    return TRUE;
  }
  auto& file = std::get<ReservedFile>(reserved);
  gchar* uri = g_filename_to_uri(file.engine_path().c_str(), nullptr, nullptr);
  if (!uri) {
    // The reservation is not yet on the download, so OnFailed would find nothing to release after
    // the cancel; it has to be given up here. The conversion reports no errno, hence the fixed
    // EINVAL.
    file.Release();
    MarkDestinationFailed(download, EINVAL);
    webkit_download_cancel(download);
    return TRUE;
  }
  // The engine writes in the download's private folder, which is empty.
  webkit_download_set_destination(download, uri);
  g_free(uri);
  // From here the download owns the reservation, and the local `file` is moved from and no longer
  // to be used.
  g_object_set_data_full(G_OBJECT(download), ReservationKey, new ReservedFile(std::move(file)),
                         DeleteReservation);
  // Swapped, so the handler receives the download and not the view. The connection is tied to the
  // download's life, so a view that outlives it never calls back with a dead pointer.
  if (WebKitWebView* web_view = webkit_download_get_web_view(download))
    g_signal_connect_object(web_view, "destroy", G_CALLBACK(OnViewDestroyed), download,
                            G_CONNECT_SWAPPED);
  return TRUE;
}

// The engine removes what it wrote; a download that failed before it wrote
// anything (an error status) leaves the reserved file to the shell.
void OnFailed(WebKitDownload* download, GError*, gpointer) {
  if (ReservedFile* file = ReservationOf(download)) {
    file->Release();
    // The engine emits "finished" after "failed" as well; with the reservation gone, OnFinished
    // returns at once and does not try to land a failed file.
    g_object_set_data(G_OBJECT(download), ReservationKey, nullptr);
  }
}

// The view points into the headers' own string and lasts no longer than they do. Null headers, as
// for a request that is not HTTP, count as the header being absent.
std::optional<std::string_view> Header(SoupMessageHeaders* headers, const char* name) {
  const char* value = headers ? soup_message_headers_get_one(headers, name) : nullptr;
  return value ? std::optional<std::string_view>(value) : std::nullopt;
}

// Whether the engine's finished download holds the whole announced body.
bool ArrivedWhole(WebKitDownload* download) {
  WebKitURIResponse* response = webkit_download_get_response(download);
  // Without a response there is no announced length to compare with, so the download counts as
  // whole.
  if (!response) return true;
  const auto encoding = Header(webkit_uri_response_get_http_headers(response), "Content-Encoding");
  // Content-Length counts the bytes as encoded for transfer, which can differ from the decoded
  // size, so the check is told of an encoding. "gzip" gives true; "Identity" or no header gives
  // false.
  const bool encoded = encoding && g_ascii_strcasecmp(encoding->data(), "identity") != 0;
  return DownloadArrivedWhole(webkit_download_get_received_data_length(download),
                              webkit_uri_response_get_content_length(response), encoded);
}

// A finished download's file is moved in under its name before its row
// hears of it (the row's handlers are connected later); one cut short is a
// failure, and what arrived of it goes.
void OnFinished(WebKitDownload* download, gpointer) {
  ReservedFile* file = ReservationOf(download);
  if (!file) return;
  if (!ArrivedWhole(download)) {
    g_debug("download %s: the connection closed before the announced end", file->path().c_str());
    file->Release();
    MarkCutShort(download);
    g_object_set_data(G_OBJECT(download), ReservationKey, nullptr);
    return;
  }
  // Landing can still fail; the errno it returns is then marked on the download as a destination
  // failure, although all the data arrived.
  auto landed = file->Land();
  if (const auto* path = std::get_if<std::string>(&landed)) {
    MarkLanded(download, *path);
  } else {
    g_debug("download %s: not moved in (%s)", file->path().c_str(),
            g_strerror(std::get<int>(landed)));
    MarkDestinationFailed(download, std::get<int>(landed));
  }
  // Last, because this deletes `file`, whose path the messages above still use.
  g_object_set_data(G_OBJECT(download), ReservationKey, nullptr);
}

// The frame rule (core/downloads/frame_download.h) for a download of `web_view`.
FrameDownloadVerdict JudgeFrameDownload(WebKitWebView* web_view, WebKitDownload* download) {
  WebKitURIRequest* request = webkit_download_get_request(download);
  SoupMessageHeaders* headers = webkit_uri_request_get_http_headers(request);
  const char* uri = webkit_uri_request_get_uri(request);
  auto* navigations =
      static_cast<UserNavigations*>(g_object_get_data(G_OBJECT(web_view), UserNavigationsKey));
  // A view without the frame rule attached, or a request without an address, counts as not started
  // by the user.
  const UserStarted user = navigations && uri ? navigations->Take(uri) : UserStarted::No;
  const char* main_frame = webkit_web_view_get_uri(web_view);
  const FrameDownloadVerdict verdict =
      DecideFrameDownload({Header(headers, "Sec-Fetch-Dest"), Header(headers, "Referer")},
                          main_frame ? main_frame : "", user);
  if (verdict == FrameDownloadVerdict::Refuse)
    g_debug("download %s: a frame's, started by %s without the user, refused",
            LoggedUrl(uri ? uri : "").c_str(),
            LoggedUrl(Header(headers, "Referer").value_or("a hidden document")).c_str());
  return verdict;
}

struct Feedback {
  GApplication* app;
  Opener* opener;
};

void DeleteFeedback(gpointer feedback, GClosure*) { delete static_cast<Feedback*>(feedback); }

// The page's next waiting download link may go (settings.h): told once the
// engine has also told the web process that its load became a download.
void TellPageSoon(WebKitWebView* web_view) {
  WhenIdle(web_view, [](WebKitWebView* view) {
    const std::string name(DownloadStartedMessage);
    webkit_web_view_send_message_to_page(view, webkit_user_message_new(name.c_str(), nullptr),
                                         nullptr, nullptr, nullptr);
  });
}

void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  const auto& feedback = *static_cast<Feedback*>(data);
  WebKitWebView* web_view = webkit_download_get_web_view(download);
  // Judged before any handler is connected, so cancelling a refused download reserves no file and
  // reaches neither OnFailed nor OnFinished. A download without a view has no frame to judge and
  // goes ahead.
  if (web_view && JudgeFrameDownload(web_view, download) == FrameDownloadVerdict::Refuse) {
    webkit_download_cancel(download);
    ShowFrameDownloadsRefused(web_view);
    return;
  }
  // GObject runs handlers in the order they were connected, so these must come before ShowDownload
  // for the file to be landed or marked by the time the row is told.
  g_signal_connect(download, "decide-destination", G_CALLBACK(OnDecideDestination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(OnFailed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(OnFinished), nullptr);
  if (!web_view) return;
  ShowDownload(web_view, download, feedback.app, *feedback.opener);
  TellPageSoon(web_view);
}

gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  // A response inside a frame, or a subresource, is passed on; only the page's own document can
  // become a download here.
  if (!webkit_response_policy_decision_is_main_frame_main_resource(response)) return FALSE;
  const EngineShows shows = webkit_response_policy_decision_is_mime_type_supported(response)
                                ? EngineShows::Yes
                                : EngineShows::No;
  const unsigned status =
      webkit_uri_response_get_status_code(webkit_response_policy_decision_get_response(response));
  if (!DownloadsMainFrameResponse(status, shows)) return FALSE;  // the engine's own handling
  webkit_policy_decision_download(decision);
  return TRUE;
}

// Notes the navigations the user started; the navigation callback decides them.
gboolean OnNoteUserNavigation(WebKitWebView*, WebKitPolicyDecision* decision,
                              WebKitPolicyDecisionType type, gpointer navigations) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // Only a gesture counts: a navigation that a script starts by itself is not noted, and a
  // download from it is judged as not the user's.
  if (uri && webkit_navigation_action_is_user_gesture(action))
    static_cast<UserNavigations*>(navigations)->Note(uri);
  // FALSE even after noting, as TRUE would end the emission before the navigation callback had
  // decided.
  return FALSE;
}

// The web process refused a link's download in a frame of another site.
gboolean OnUserMessage(WebKitWebView* web_view, WebKitUserMessage* message, gpointer) {
  if (webkit_user_message_get_name(message) != FrameDownloadRefusedMessage) return FALSE;
  ShowFrameDownloadsRefused(web_view);
  return TRUE;
}

void DeleteUserNavigations(gpointer navigations) {
  delete static_cast<UserNavigations*>(navigations);
}

}  // namespace

void AttachDownloadCallback(WebKitWebContext* context, Application& app, Opener& opener) {
  AddShowDownloadsAction(app.g_application(), app.Handle());
  // The closure owns the Feedback and frees it with the connection, but the application and opener
  // inside are plain pointers and must outlive the context's downloads.
  g_signal_connect_data(context, "download-started", G_CALLBACK(OnDownloadStarted),
                        new Feedback{app.g_application(), &opener}, DeleteFeedback,
                        GConnectFlags{});
}

void AttachFrameDownloadRule(WebKitWebView* web_view) {
  auto* navigations = new UserNavigations();
  // The view owns the object and the handler below borrows it. Attach once per view: a second call
  // would free the object the first handler still points to.
  g_object_set_data_full(G_OBJECT(web_view), UserNavigationsKey, navigations,
                         DeleteUserNavigations);
  g_signal_connect(web_view, "decide-policy", G_CALLBACK(OnNoteUserNavigation), navigations);
  g_signal_connect(web_view, "user-message-received", G_CALLBACK(OnUserMessage), nullptr);
}

void AttachUnshowableResponseDownloads(WebKitWebView* web_view) {
  g_signal_connect(web_view, "decide-policy", G_CALLBACK(OnDecidePolicy), nullptr);
}

}  // namespace vexmor::platform
