/*
 * Drives WebKit's find controller from a GTK search bar above the page. Attaching only creates the
 * state, which the web view owns; the first opening builds the widgets and connects the signals.
 * Typed text starts a search and a count, whose results come back later as controller signals and
 * end up in the count label. The next and previous commands step through the matches, or open the
 * bar when it is closed.
 */
#include "platform/webview/page/find_bar.h"

#include <string>

#include "core/page/key_action.h"
#include "core/ui_texts.h"
#include "platform/webview/page/key_press.h"
#include "platform/webview/window_content.h"

namespace vexmor::platform {

// The widgets are built when the bar is first opened: their icons would
// otherwise load the icon theme while the window starts.
class FindBar {
 public:
  // Not owned: the view owns this object and deletes it when it goes.
  WebKitWebView* web_view;
  // These three are null until Build has run, and are set together there.
  GtkSearchBar* bar = nullptr;
  GtkEntry* entry = nullptr;
  GtkLabel* count = nullptr;

  WebKitFindController* controller() const { return webkit_web_view_get_find_controller(web_view); }
  // Also false before the widgets exist, so callers need no null check of their own.
  bool open() const { return bar && gtk_search_bar_get_search_mode(bar); }
  // Reads the entry, so it may be called only after Build.
  std::string text() const { return gtk_entry_get_text(entry); }
};

namespace {

// Used for both the search and the count, so the number shown follows the same rules as the
// matches found.
constexpr guint32 FindOptions =
    WEBKIT_FIND_OPTIONS_CASE_INSENSITIVE | WEBKIT_FIND_OPTIONS_WRAP_AROUND;

// No matches gives a text of its own; otherwise the number follows the label, so 12 matches show
// FindMatchCount and then "12".
void ShowCount(FindBar& bar, guint matches) {
  const std::string text = matches == 0
                               ? std::string(texts::FindNothing)
                               : std::string(texts::FindMatchCount) + std::to_string(matches);
  gtk_label_set_text(bar.count, text.c_str());
}

void Search(FindBar& bar) {
  const std::string text = bar.text();
  // An empty entry ends the search, which removes the highlights, and blanks the label rather than
  // reporting that nothing was found.
  if (text.empty()) {
    webkit_find_controller_search_finish(bar.controller());
    gtk_label_set_text(bar.count, "");
    return;
  }
  // Searching highlights and selects but does not fill the label, so the count is asked for
  // separately. Both calls return at once and answer through signals.
  webkit_find_controller_search(bar.controller(), text.c_str(), FindOptions, G_MAXUINT);
  webkit_find_controller_count_matches(bar.controller(), text.c_str(), FindOptions, G_MAXUINT);
}

void OnSearchChanged(GtkSearchEntry*, gpointer data) { Search(*static_cast<FindBar*>(data)); }

void OnCountedMatches(WebKitFindController*, guint matches, gpointer data) {
  ShowCount(*static_cast<FindBar*>(data), matches);
}

void OnFailedToFind(WebKitFindController*, gpointer data) {
  ShowCount(*static_cast<FindBar*>(data), 0);
}

// Closing the bar, by Escape or its close button, clears the highlights and
// gives the keys back to the page.
void OnSearchModeChanged(GObject*, GParamSpec*, gpointer data) {
  auto& bar = *static_cast<FindBar*>(data);
  // The signal comes for opening as well, which needs nothing here.
  if (bar.open()) return;
  webkit_find_controller_search_finish(bar.controller());
  gtk_widget_grab_focus(GTK_WIDGET(bar.web_view));
}

gboolean OnEntryKeyPress(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto& bar = *static_cast<FindBar*>(data);
  switch (KeyActionFor(KeyPressOf(event), KeyPlace::FindBar)) {
    case KeyAction::FindNext:
      FindNextMatch(bar);
      return TRUE;
    case KeyAction::FindPrevious:
      FindPreviousMatch(bar);
      return TRUE;
    case KeyAction::CloseFind:
      // Only the mode changes here; OnSearchModeChanged does the clearing up, so each way of
      // closing ends the same.
      gtk_search_bar_set_search_mode(bar.bar, FALSE);
      return TRUE;
    default:
      return FALSE;  // the entry's, or the window's keys
  }
}

void OnPreviousClicked(GtkButton*, gpointer data) {
  FindPreviousMatch(*static_cast<FindBar*>(data));
}
void OnNextClicked(GtkButton*, gpointer data) { FindNextMatch(*static_cast<FindBar*>(data)); }
void OnCloseClicked(GtkButton*, gpointer data) {
  gtk_search_bar_set_search_mode(static_cast<FindBar*>(data)->bar, FALSE);
}

// A button showing only an icon, named for assistive tools (they would name
// it by the icon, in English, or not at all); its tooltip adds its keys.
GtkWidget* IconButton(const char* icon, std::string_view name, std::string_view keys,
                      GCallback clicked, FindBar* bar) {
  GtkWidget* button = gtk_button_new_from_icon_name(icon, GTK_ICON_SIZE_BUTTON);
  // The two texts are joined with nothing between them, so `keys` has to bring its own spacing.
  gtk_widget_set_tooltip_text(button, (std::string(name) + std::string(keys)).c_str());
  atk_object_set_name(gtk_widget_get_accessible(button), std::string(name).c_str());
  // Keeps the keyboard focus in the entry, so typing goes on after a click on a button.
  gtk_widget_set_can_focus(button, FALSE);
  g_signal_connect(button, "clicked", clicked, bar);
  return button;
}

void DeleteFindBar(gpointer data) { delete static_cast<FindBar*>(data); }

// Runs once for each bar. The handlers get the address of `bar`, so the object must not move.
void Build(FindBar& bar) {
  bar.bar = GTK_SEARCH_BAR(gtk_search_bar_new());
  bar.entry = GTK_ENTRY(gtk_search_entry_new());
  bar.count = GTK_LABEL(gtk_label_new(""));
  gtk_entry_set_placeholder_text(bar.entry, std::string(texts::FindPlaceholder).c_str());
  gtk_entry_set_width_chars(bar.entry, 30);
  atk_object_set_name(gtk_widget_get_accessible(GTK_WIDGET(bar.entry)),
                      std::string(texts::FindPlaceholder).c_str());
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  gtk_box_pack_start(GTK_BOX(row), GTK_WIDGET(bar.entry), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row),
                     IconButton("go-up-symbolic", texts::FindPrevious, texts::FindPreviousKeys,
                                G_CALLBACK(OnPreviousClicked), &bar),
                     FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row),
                     IconButton("go-down-symbolic", texts::FindNext, texts::FindNextKeys,
                                G_CALLBACK(OnNextClicked), &bar),
                     FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), GTK_WIDGET(bar.count), FALSE, FALSE, 6);
  // The bar's own close button would have no name: this one has.
  gtk_box_pack_end(GTK_BOX(row),
                   IconButton("window-close-symbolic", texts::FindClose, texts::FindCloseKeys,
                              G_CALLBACK(OnCloseClicked), &bar),
                   FALSE, FALSE, 0);
  gtk_widget_set_hexpand(row, TRUE);
  gtk_container_add(GTK_CONTAINER(bar.bar), row);
  // The entry sits inside a row and is not the bar's direct child, so the bar has to be told which
  // entry is its own.
  gtk_search_bar_connect_entry(bar.bar, bar.entry);
  gtk_box_pack_start(TopBars(bar.web_view), GTK_WIDGET(bar.bar), FALSE, FALSE, 0);
  // This does not open the bar: its contents stay hidden until search mode is on.
  gtk_widget_show_all(GTK_WIDGET(bar.bar));

  // GTK sends "search-changed" a moment after typing pauses, so a quickly typed word is not
  // searched letter by letter.
  g_signal_connect(bar.entry, "search-changed", G_CALLBACK(OnSearchChanged), &bar);
  g_signal_connect(bar.entry, "key-press-event", G_CALLBACK(OnEntryKeyPress), &bar);
  g_signal_connect(bar.bar, "notify::search-mode-enabled", G_CALLBACK(OnSearchModeChanged), &bar);
  WebKitFindController* controller = bar.controller();
  g_signal_connect(controller, "counted-matches", G_CALLBACK(OnCountedMatches), &bar);
  g_signal_connect(controller, "failed-to-find-text", G_CALLBACK(OnFailedToFind), &bar);
}

}  // namespace

FindBar* AttachFindBar(WebKitWebView* web_view) {
  auto* bar = new FindBar{web_view};
  g_object_set_data_full(G_OBJECT(web_view), "vexmor-find-bar", bar, DeleteFindBar);
  return bar;
}

void OpenFindBar(FindBar& bar) {
  if (!bar.bar) Build(bar);
  // Read before the mode changes. Closing finished the last search, so a reopened bar needs a new
  // one, while a bar already open only gets the focus and keeps its current match.
  const bool was_open = bar.open();
  gtk_search_bar_set_search_mode(bar.bar, TRUE);
  gtk_widget_grab_focus(GTK_WIDGET(bar.entry));  // selects the text
  if (!was_open) Search(bar);
}

void FindNextMatch(FindBar& bar) {
  if (!bar.open()) return OpenFindBar(bar);
  // Stepping needs a search that has been started, and Search starts none for an empty text.
  if (!bar.text().empty()) webkit_find_controller_search_next(bar.controller());
}

void FindPreviousMatch(FindBar& bar) {
  // A closed bar has no search to step back through, so the first press opens it and later ones
  // step.
  if (!bar.open()) return OpenFindBar(bar);
  if (!bar.text().empty()) webkit_find_controller_search_previous(bar.controller());
}

}  // namespace vexmor::platform
