#include "platform/webview/download_callback.h"

#include <string>
#include <utility>
#include <variant>

#include "core/download_reservation.h"
#include "core/response_download.h"
#include "platform/download_notification.h"
#include "platform/webview/downloads_bar.h"

namespace vexmor::platform {
namespace {

constexpr char ReservationKey[] = "vexmor-reserved-file";

void DeleteReservation(gpointer file) { delete static_cast<ReservedFile*>(file); }

gboolean OnDecideDestination(WebKitDownload* download, gchar* suggested_filename, gpointer) {
  const char* downloads_dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  // Without a download directory the engine keeps its own proposal.
  if (!downloads_dir) return FALSE;
  // A folder that was removed is made again, as the desktop's own set-up would.
  g_mkdir_with_parents(downloads_dir, 0755);
  auto reserved = ReserveDownloadFile(suggested_filename ? suggested_filename : "", downloads_dir);
  auto* file = std::get_if<ReservedFile>(&reserved);
  gchar* uri = file ? g_filename_to_uri(file->path().c_str(), nullptr, nullptr) : nullptr;
  if (!uri) {
    MarkDestinationFailed(download);
    webkit_download_cancel(download);
    return TRUE;
  }
  // The engine writes into the file reserved for it, which exists already.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, uri);
  g_free(uri);
  g_object_set_data_full(G_OBJECT(download), ReservationKey, new ReservedFile(std::move(*file)),
                         DeleteReservation);
  return TRUE;
}

// The engine removes what it wrote; a download that failed before it wrote
// anything (an error status) leaves the reserved file to the shell.
void OnFailed(WebKitDownload* download, GError*, gpointer) {
  if (auto* file = static_cast<ReservedFile*>(g_object_get_data(G_OBJECT(download), ReservationKey)))
    file->Release();
}

// Whatever the outcome, the reservation is over; a landed file stays.
void OnFinished(WebKitDownload* download, gpointer) {
  g_object_set_data(G_OBJECT(download), ReservationKey, nullptr);
}

struct Feedback {
  GApplication* app;
  Opener* opener;
};

void DeleteFeedback(gpointer feedback, GClosure*) { delete static_cast<Feedback*>(feedback); }

void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer data) {
  const auto& feedback = *static_cast<Feedback*>(data);
  g_signal_connect(download, "decide-destination", G_CALLBACK(OnDecideDestination), nullptr);
  g_signal_connect(download, "failed", G_CALLBACK(OnFailed), nullptr);
  g_signal_connect(download, "finished", G_CALLBACK(OnFinished), nullptr);
  if (WebKitWebView* web_view = webkit_download_get_web_view(download))
    ShowDownload(web_view, download, feedback.app, *feedback.opener);
}

gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                        WebKitPolicyDecisionType type, gpointer) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
  auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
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

}  // namespace

void AttachDownloadCallback(WebKitWebContext* context, Application& app, Opener& opener) {
  AddShowDownloadsAction(app.g_application(), app.Handle());
  g_signal_connect_data(context, "download-started", G_CALLBACK(OnDownloadStarted),
                        new Feedback{app.g_application(), &opener}, DeleteFeedback,
                        GConnectFlags{});
}

void AttachUnshowableResponseDownloads(WebKitWebView* web_view) {
  g_signal_connect(web_view, "decide-policy", G_CALLBACK(OnDecidePolicy), nullptr);
}

}  // namespace vexmor::platform
