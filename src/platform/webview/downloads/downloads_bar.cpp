/*
 * Stacks GTK info bars under a web view, one per WebKit download, and takes each from a progress
 * display to a final state. The first ShowDownload on a view builds the shared bar and stores it
 * on the view; each row is then driven by its download's signals and its own buttons. The Mark
 * functions leave notes on the download object, which a row reads only when "failed" or "finished"
 * arrives, so a note must be set before that signal reaches the row. ShowLatestRows must run after
 * a row is added or closed, to choose the visible ones again.
 */
#include "platform/webview/downloads/downloads_bar.h"

#include <algorithm>
#include <optional>
#include <string>

#include "core/downloads/download_status.h"
#include "core/ui_texts.h"
#include "platform/downloads/download_notification.h"
#include "platform/downloads/file_manager.h"
#include "platform/webview/window_content.h"

namespace vexmor::platform {
namespace {

// Keys of GObject data. The bar and the frame-refused keys are set on the web view, the other
// three on the download.
constexpr char BarKey[] = "vexmor-downloads-bar";
constexpr char DestinationFailedKey[] = "vexmor-destination-failed";
constexpr char CutShortKey[] = "vexmor-cut-short";
constexpr char LandedKey[] = "vexmor-landed-path";
constexpr char FrameRefusedKey[] = "vexmor-frame-downloads-refused";

// The bar shows the latest downloads' rows; a row below them stands for the
// others and opens the folder. So the bar's height is bounded and never
// grows the window, however many downloads a page starts.
constexpr int MaxShownRows = 3;
constexpr int RowTextWidthChars = 80;

// Starts at 1 because GTK's predefined response ids are negative, so neither kind can be taken for
// the other.
enum Response { Cancel = 1, Open, ShowInFolder, Close };

// What the rows of one window share.
struct DownloadsBar {
  // Borrowed pointers: the widgets belong to their containers, and deleting this struct frees none
  // of them.
  GtkWidget* rows;
  GtkWidget* more;  // the row that stands for the rows not shown
  GtkWidget* more_label;
  GApplication* app;
  // Kept as the address of the caller's object, which must outlive the bar.
  Opener* opener;
};

// One download's row, deleted when its widget is destroyed: when the user
// closes the row, or with the window.
class DownloadRow {
 public:
  DownloadRow(DownloadsBar& bar, WebKitDownload* download);
  ~DownloadRow();
  DownloadRow(const DownloadRow&) = delete;
  DownloadRow& operator=(const DownloadRow&) = delete;

  GtkWidget* widget() const { return info_bar_; }

 private:
  static void OnCreatedDestination(WebKitDownload*, gchar* destination, gpointer self);
  static void OnReceivedData(WebKitDownload*, guint64, gpointer self);
  static void OnFailed(WebKitDownload*, GError* error, gpointer self);
  static void OnFinished(WebKitDownload*, gpointer self);
  static void OnResponse(GtkInfoBar*, gint response, gpointer self);

  void ShowProgress();
  void End(GtkMessageType type, const std::string& text);

  // A reference into the web view's object data, not a copy; the row uses it for the opener, the
  // application and the row count.
  DownloadsBar& bar_;
  WebKitDownload* download_;
  GtkWidget* info_bar_;
  GtkWidget* label_;
  GtkWidget* progress_;
  GtkWidget* cancel_;
  GtkWidget* open_;
  GtkWidget* show_in_folder_;
  GtkWidget* close_;
  // Empty until a destination is known, which OnFailed relies on. It stays in the file system's
  // encoding, while name_ is text for display.
  std::string path_;
  std::string name_;
  // WebKit emits "finished" after "failed" as well; without this flag the second signal would
  // replace the reason with a success text.
  bool failed_ = false;
};

// A file's name as the row shows it.
std::string Utf8Name(const std::string& path) {
  // File names need not be UTF-8 but GTK labels must be, hence the display name. GLib allocates
  // both strings, and they are freed once the text is copied.
  gchar* base = g_path_get_basename(path.c_str());
  gchar* name = g_filename_display_name(base);
  std::string text = OneLineName(name);
  g_free(name);
  g_free(base);
  return text;
}

// What names the download until its file is decided: never the content of a
// data: URL, never more than one bounded line.
std::string RequestedName(WebKitDownload* download) {
  // There is no response before the server answers, so an early call may have only the request's
  // URI to go by. A later call can give a better name.
  WebKitURIResponse* response = webkit_download_get_response(download);
  const char* suggested = response ? webkit_uri_response_get_suggested_filename(response) : nullptr;
  const char* mime_type = response ? webkit_uri_response_get_mime_type(response) : nullptr;
  const char* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
  return RequestedDownloadName(suggested ? suggested : "", uri ? uri : "",
                               mime_type ? mime_type : "");
}

void ShowLatestRows(DownloadsBar& bar);

GtkWidget* AddButton(GtkInfoBar* info_bar, std::string_view text, Response response) {
  // A string_view need not end in a zero byte, so a std::string is made for GTK; it lives until
  // the call returns.
  return gtk_info_bar_add_button(info_bar, std::string(text).c_str(), response);
}

// Takes its own reference on the download, so that cancelling and disconnecting stay valid however
// long the row lives. The signal handlers get a bare `this`, which is why the destructor has to
// remove them.
DownloadRow::DownloadRow(DownloadsBar& bar, WebKitDownload* download)
    : bar_(bar),
      download_(WEBKIT_DOWNLOAD(g_object_ref(download))),
      info_bar_(gtk_info_bar_new()),
      label_(gtk_label_new(nullptr)),
      progress_(gtk_progress_bar_new()),
      name_(RequestedName(download)) {
  GtkInfoBar* info_bar = GTK_INFO_BAR(info_bar_);
  gtk_info_bar_set_message_type(info_bar, GTK_MESSAGE_INFO);
  // One line, elided in its middle, whose natural width stays bounded: no
  // name or address makes the row, or the window, any larger.
  gtk_label_set_single_line_mode(GTK_LABEL(label_), TRUE);
  gtk_label_set_ellipsize(GTK_LABEL(label_), PANGO_ELLIPSIZE_MIDDLE);
  gtk_label_set_max_width_chars(GTK_LABEL(label_), RowTextWidthChars);
  gtk_label_set_xalign(GTK_LABEL(label_), 0);
  gtk_widget_set_hexpand(label_, TRUE);
  gtk_widget_set_valign(progress_, GTK_ALIGN_CENTER);
  gtk_widget_set_size_request(progress_, 160, -1);
  GtkWidget* content = gtk_info_bar_get_content_area(info_bar);
  gtk_container_add(GTK_CONTAINER(content), label_);
  gtk_container_add(GTK_CONTAINER(content), progress_);
  cancel_ = AddButton(info_bar, texts::DownloadCancel, Cancel);
  open_ = AddButton(info_bar, texts::DownloadOpen, Open);
  show_in_folder_ = AddButton(info_bar, texts::DownloadShowInFolder, ShowInFolder);
  close_ = AddButton(info_bar, texts::DownloadClose, Close);
  gtk_widget_show_all(info_bar_);
  // Must follow gtk_widget_show_all, which would make these buttons visible again. They wait for
  // the download's end.
  gtk_widget_hide(open_);
  gtk_widget_hide(show_in_folder_);
  gtk_widget_hide(close_);
  ShowProgress();

  g_signal_connect(download_, "created-destination", G_CALLBACK(OnCreatedDestination), this);
  g_signal_connect(download_, "received-data", G_CALLBACK(OnReceivedData), this);
  g_signal_connect(download_, "failed", G_CALLBACK(OnFailed), this);
  g_signal_connect(download_, "finished", G_CALLBACK(OnFinished), this);
  g_signal_connect(info_bar_, "response", G_CALLBACK(OnResponse), this);
}

DownloadRow::~DownloadRow() {
  // The download can outlive the row, and a later signal would then reach a deleted object.
  // Disconnecting comes before the unref, which may drop the last reference.
  g_signal_handlers_disconnect_by_data(download_, this);
  g_object_unref(download_);
}

void DownloadRow::OnCreatedDestination(WebKitDownload*, gchar* destination, gpointer self) {
  auto* row = static_cast<DownloadRow*>(self);
  gchar* path = g_filename_from_uri(destination, nullptr, nullptr);
  if (path) {
    row->path_ = path;
    row->name_ = Utf8Name(row->path_);
    g_free(path);
  }
  row->ShowProgress();
}

void DownloadRow::OnReceivedData(WebKitDownload*, guint64, gpointer self) {
  static_cast<DownloadRow*>(self)->ShowProgress();
}

void DownloadRow::ShowProgress() {
  WebKitURIResponse* response = webkit_download_get_response(download_);
  // A length of 0 stands for "unknown", whether there is no response yet or the server announced
  // none.
  const guint64 length = response ? webkit_uri_response_get_content_length(response) : 0;
  const std::optional<std::uint64_t> total = length > 0 ? std::optional(length) : std::nullopt;
  const std::string text =
      RunningDownloadText(name_, webkit_download_get_received_data_length(download_), total);
  gtk_label_set_text(GTK_LABEL(label_), text.c_str());
  if (total) {
    gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(progress_),
                                  webkit_download_get_estimated_progress(download_));
  } else {
    // Without a total there is no fraction to show. Each pulse moves the block one step, so it
    // moves only when this method is called.
    gtk_progress_bar_pulse(GTK_PROGRESS_BAR(progress_));
  }
}

void DownloadRow::OnFailed(WebKitDownload* download, GError* error, gpointer self) {
  auto* row = static_cast<DownloadRow*>(self);
  row->failed_ = true;
  // The response may have come since the constructor chose a name, so it is asked again, unless
  // the file's own name is already known.
  if (row->path_.empty()) row->name_ = RequestedName(download);
  DownloadFailure failure = DownloadFailure::Network;
  // The shell's own note goes before the engine's error, which would not tell why the shell
  // stopped the download. Whatever matches no case below stays a network failure.
  if (const gpointer destination_error =
          g_object_get_data(G_OBJECT(download), DestinationFailedKey)) {
    failure = DestinationFailure(GPOINTER_TO_INT(destination_error));
  } else if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR, WEBKIT_DOWNLOAD_ERROR_DESTINATION)) {
    failure = DownloadFailure::Destination;
  } else if (g_error_matches(error, WEBKIT_DOWNLOAD_ERROR,
                             WEBKIT_DOWNLOAD_ERROR_CANCELLED_BY_USER)) {
    failure = DownloadFailure::Cancelled;
  }
  WebKitURIResponse* response = webkit_download_get_response(download);
  // 0 means that no response came, so there is no HTTP status to report.
  const unsigned status = response ? webkit_uri_response_get_status_code(response) : 0;
  row->End(GTK_MESSAGE_ERROR, FailedDownloadText(row->name_, failure, status));
}

void DownloadRow::OnFinished(WebKitDownload* download, gpointer self) {
  auto* row = static_cast<DownloadRow*>(self);
  if (row->failed_) return;  // the failure has been shown
  // Reached when the file failed without a "failed" signal. The notes are checked before the
  // success path, so a noted download never gets the open buttons.
  if (const gpointer error = g_object_get_data(G_OBJECT(download), DestinationFailedKey)) {
    row->End(GTK_MESSAGE_ERROR,
             FailedDownloadText(row->name_, DestinationFailure(GPOINTER_TO_INT(error)), 0));
    return;
  }
  if (g_object_get_data(G_OBJECT(download), CutShortKey)) {
    row->End(GTK_MESSAGE_ERROR, FailedDownloadText(row->name_, DownloadFailure::Network, 0));
    return;
  }
  // The final path can differ from the one given at creation. It replaces path_ before the buttons
  // appear, as Open and ShowInFolder act on path_. The string belongs to the download and is
  // copied.
  if (const auto* landed =
          static_cast<const char*>(g_object_get_data(G_OBJECT(download), LandedKey))) {
    row->path_ = landed;
    row->name_ = Utf8Name(row->path_);
  }
  row->End(GTK_MESSAGE_INFO, FinishedDownloadText(row->name_));
  gtk_widget_show(row->open_);
  gtk_widget_show(row->show_in_folder_);
  // For a widget outside a window this returns its topmost ancestor, which is no window; that
  // counts as not in front, so the notification is sent.
  GtkWidget* window = gtk_widget_get_toplevel(row->info_bar_);
  if (!GTK_IS_WINDOW(window) || !gtk_window_is_active(GTK_WINDOW(window)))
    NotifyDownloadFinished(row->bar_.app, row->name_);
}

// The common last step of success and failure: closing becomes possible only here, when there is
// nothing left to cancel.
void DownloadRow::End(GtkMessageType type, const std::string& text) {
  gtk_info_bar_set_message_type(GTK_INFO_BAR(info_bar_), type);
  gtk_label_set_text(GTK_LABEL(label_), text.c_str());
  gtk_widget_hide(progress_);
  gtk_widget_hide(cancel_);
  gtk_widget_show(close_);
}

void DownloadRow::OnResponse(GtkInfoBar*, gint response, gpointer self) {
  auto* row = static_cast<DownloadRow*>(self);
  switch (response) {
    case Cancel:
      // The row is not changed here: WebKit answers with "failed" and its cancelled-by-user error,
      // and OnFailed then ends the row.
      webkit_download_cancel(row->download_);
      break;
    case Open:
      // Null for a path that is not absolute, an empty one included; then nothing is opened.
      if (gchar* uri = g_filename_to_uri(row->path_.c_str(), nullptr, nullptr)) {
        row->bar_.opener->Open(uri);
        g_free(uri);
      }
      break;
    case ShowInFolder:
      ShowInFileManager(row->path_, *row->bar_.opener);
      break;
    case Close: {
      // Fetched before the row is destroyed, since `row` dangles afterwards; for the same reason
      // the case returns at once.
      DownloadsBar& bar = row->bar_;
      gtk_widget_destroy(row->info_bar_);  // deletes the row
      ShowLatestRows(bar);                 // an older row takes its place
      return;
    }
    default:
      break;
  }
}

// Runs on the row widget's "destroy" signal, so the object and its widget end together whoever
// destroys the widget.
void DeleteRow(GtkWidget*, gpointer row) { delete static_cast<DownloadRow*>(row); }
void DeleteBar(gpointer bar) { delete static_cast<DownloadsBar*>(bar); }

// Shows the latest rows (the last ones packed) and counts the others in the
// "more" row.
void ShowLatestRows(DownloadsBar& bar) {
  // Children come in packing order, oldest first. The list is freed below, the widgets are not.
  GList* rows = gtk_container_get_children(GTK_CONTAINER(bar.rows));
  // With 5 rows, 2 are hidden: indexes 0 and 1 go, 2 to 4 show. The cast matters with fewer than 3
  // rows: the length is unsigned, and 2 - 3 must give -1, not a huge number, for max to make it 0.
  const int hidden = std::max(0, static_cast<int>(g_list_length(rows)) - MaxShownRows);
  int index = 0;
  for (GList* row = rows; row; row = row->next, ++index)
    gtk_widget_set_visible(GTK_WIDGET(row->data), index >= hidden);
  g_list_free(rows);
  const std::string more = std::string(texts::DownloadMore) + " " + std::to_string(hidden);
  gtk_label_set_text(GTK_LABEL(bar.more_label), more.c_str());
  gtk_widget_set_visible(bar.more, hidden > 0);
}

void OnMoreResponse(GtkInfoBar*, gint, gpointer data) {
  auto& bar = *static_cast<DownloadsBar*>(data);
  // Null when the user has no Downloads folder configured; the click then does nothing. GLib owns
  // this string, so only the URI is freed.
  const char* folder = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (gchar* uri = folder ? g_filename_to_uri(folder, nullptr, nullptr) : nullptr) {
    bar.opener->Open(uri);
    g_free(uri);
  }
}

// Makes the bar once per web view. Later calls return the stored one and ignore `app` and
// `opener`, so the first call's values stay in force.
DownloadsBar& Bar(WebKitWebView* web_view, GApplication* app, Opener& opener) {
  if (auto* bar = static_cast<DownloadsBar*>(g_object_get_data(G_OBJECT(web_view), BarKey)))
    return *bar;
  GtkWidget* rows = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* more = gtk_info_bar_new();
  GtkWidget* more_label = gtk_label_new(nullptr);
  gtk_label_set_xalign(GTK_LABEL(more_label), 0);
  gtk_widget_set_hexpand(more_label, TRUE);
  gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(more))), more_label);
  AddButton(GTK_INFO_BAR(more), texts::DownloadOpenFolder, Open);
  // Shows the insides only. The row itself stays hidden until ShowLatestRows finds something to
  // count.
  gtk_widget_show_all(gtk_info_bar_get_content_area(GTK_INFO_BAR(more)));
  gtk_widget_show_all(gtk_info_bar_get_action_area(GTK_INFO_BAR(more)));
  // Packed from the end, so the first one in sits lowest: the "more" row goes below the download
  // rows.
  gtk_box_pack_end(BottomBars(web_view), more, FALSE, FALSE, 0);
  gtk_box_pack_end(BottomBars(web_view), rows, FALSE, FALSE, 0);
  gtk_widget_show(rows);
  auto* bar = new DownloadsBar{rows, more, more_label, app, &opener};
  // From here the web view owns the struct, and DeleteBar frees it with the view.
  g_object_set_data_full(G_OBJECT(web_view), BarKey, bar, DeleteBar);
  g_signal_connect(more, "response", G_CALLBACK(OnMoreResponse), bar);
  return *bar;
}

void OnFrameRefusedResponse(GtkInfoBar* info_bar, gint, gpointer) {
  // Destroying the bar also runs ForgetFrameRefused, which lets a later refusal show a new one.
  gtk_widget_destroy(GTK_WIDGET(info_bar));
}

void ForgetFrameRefused(GtkWidget*, gpointer web_view) {
  g_object_set_data(G_OBJECT(web_view), FrameRefusedKey, nullptr);
}

}  // namespace

void ShowDownload(WebKitWebView* web_view, WebKitDownload* download, GApplication* app,
                  Opener& opener) {
  DownloadsBar& bar = Bar(web_view, app, opener);
  auto* row = new DownloadRow(bar, download);
  g_signal_connect(row->widget(), "destroy", G_CALLBACK(DeleteRow), row);
  // Appends at the end, which keeps the children in order of age as ShowLatestRows expects.
  gtk_box_pack_start(GTK_BOX(bar.rows), row->widget(), FALSE, FALSE, 0);
  ShowLatestRows(bar);
}

void MarkDestinationFailed(WebKitDownload* download, int error) {
  // The number itself is stored as the pointer, so `error` must not be 0: that would be a null
  // pointer and read as no note.
  g_object_set_data(G_OBJECT(download), DestinationFailedKey, GINT_TO_POINTER(error));
}

void MarkCutShort(WebKitDownload* download) {
  g_object_set_data(G_OBJECT(download), CutShortKey, GINT_TO_POINTER(TRUE));
}

void MarkLanded(WebKitDownload* download, const std::string& path) {
  // Stores a copy, freed with the download or when another path replaces it.
  g_object_set_data_full(G_OBJECT(download), LandedKey, g_strdup(path.c_str()), g_free);
}

void ShowFrameDownloadsRefused(WebKitWebView* web_view) {
  if (g_object_get_data(G_OBJECT(web_view), FrameRefusedKey)) return;  // said already
  GtkWidget* info_bar = gtk_info_bar_new();
  gtk_info_bar_set_message_type(GTK_INFO_BAR(info_bar), GTK_MESSAGE_WARNING);
  GtkWidget* label = gtk_label_new(std::string(texts::DownloadFrameRefused).c_str());
  gtk_label_set_line_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_line_wrap_mode(GTK_LABEL(label), PANGO_WRAP_WORD_CHAR);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_widget_set_hexpand(label, TRUE);
  gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(info_bar))), label);
  AddButton(GTK_INFO_BAR(info_bar), texts::DownloadClose, Close);
  g_signal_connect(info_bar, "response", G_CALLBACK(OnFrameRefusedResponse), nullptr);
  // With the window, the web view can go before the bar: the handler goes with it.
  g_signal_connect_object(info_bar, "destroy", G_CALLBACK(ForgetFrameRefused), web_view,
                          GConnectFlags{});
  // Serves only as a flag that the bar is open; the pointer holds no reference and is never
  // followed.
  g_object_set_data(G_OBJECT(web_view), FrameRefusedKey, info_bar);
  gtk_box_pack_end(BottomBars(web_view), info_bar, FALSE, FALSE, 0);
  gtk_widget_show_all(info_bar);
}

}  // namespace vexmor::platform
