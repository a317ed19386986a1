/*
 * Edits the engine's context menu in place each time WebKit is about to show it. The menu is first
 * cut down to the actions in one table, then stray spelling corrections go, the remaining items
 * are swapped for copies with the shell's labels, and the Unicode submenu is rebuilt. The shell's
 * own address items are appended last, and only for a click on the bare page. What those items
 * need is stored on the web view itself, so it has to be attached before a menu opens.
 */
#include "platform/webview/page/context_menu.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/page/page_address.h"
#include "core/page/spelling_corrections.h"
#include "core/ui_texts.h"

namespace vexmor::platform {
namespace {

// One row of the table below. An engine action without a row is removed by Limit, so a further
// engine item shows up only once it has one.
struct KeptItem {
  WebKitContextMenuAction action;
  std::string_view label;  // none: the engine's own (a spelling guess is the word itself)
};

// The engine's items that work here, each with the shell's own words, so the
// menu reads the same whatever the engine's catalogue says.
constexpr std::array KeptItems = {
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW, texts::MenuOpenLinkInNewWindow},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK, texts::MenuDownloadLink},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD, texts::MenuCopyLink},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK, texts::MenuDownloadImage},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD, texts::MenuCopyImage},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD, texts::MenuCopyImageAddress},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, texts::MenuBack},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD, texts::MenuForward},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_STOP, texts::MenuStop},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_RELOAD, texts::MenuReload},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_COPY, texts::MenuCopy},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_CUT, texts::MenuCut},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_PASTE, texts::MenuPaste},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT, texts::MenuPastePlain},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_DELETE, texts::MenuDelete},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL, texts::MenuSelectAll},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS, texts::MenuInputMethods},
    // Its submenu is the shell's own (UnicodeItem).
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_UNICODE, {}},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS, {}},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND, texts::MenuNoGuesses},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING, texts::MenuIgnoreSpelling},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING, texts::MenuLearnSpelling},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR, texts::MenuIgnoreGrammar},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_FONT_MENU, texts::MenuFont},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_BOLD, texts::MenuBold},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_ITALIC, texts::MenuItalic},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_UNDERLINE, texts::MenuUnderline},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_OUTLINE, texts::MenuOutline},
    // Only with the developer tools on.
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT, texts::MenuInspect},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_COPY_VIDEO_LINK_TO_CLIPBOARD, texts::MenuCopyVideoAddress},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_COPY_AUDIO_LINK_TO_CLIPBOARD, texts::MenuCopyAudioAddress},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_CONTROLS, texts::MenuMediaControls},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_LOOP, texts::MenuMediaLoop},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_ENTER_VIDEO_FULLSCREEN, texts::MenuFullscreen},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PLAY, texts::MenuPlay},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PAUSE, texts::MenuPause},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_MEDIA_MUTE, texts::MenuMute},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK, texts::MenuDownloadVideo},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK, texts::MenuDownloadAudio},
    KeptItem{WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI, texts::MenuEmoji},
};

// Finds the row for an item by its stock action; null means the table does not have it. The
// pointer leads into the constant table, so it stays valid after the menu is gone.
const KeptItem* KeptItemFor(WebKitContextMenuItem* item) {
  const WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(item);
  const auto found = std::find_if(KeptItems.begin(), KeptItems.end(),
                                  [action](const KeptItem& kept) { return kept.action == action; });
  return found == KeptItems.end() ? nullptr : &*found;
}

bool IsKept(WebKitContextMenuItem* item) {
  // A separator matches no row, so it needs its own test: without it Limit would strip every
  // separator and the groups would run together.
  return webkit_context_menu_item_is_separator(item) || KeptItemFor(item) != nullptr;
}

// Puts every kept item of `menu` in the shell's words, in its place.
void Relabel(WebKitContextMenu* menu);

// The same item in the shell's words: the engine's action, its enabled and
// checked state, and its submenu, relabelled too.
WebKitContextMenuItem* Relabelled(WebKitContextMenuItem* item, std::string_view label) {
  // The new item starts with a floating reference, which the menu it is inserted into takes over,
  // so nothing here releases it.
  WebKitContextMenuItem* made = webkit_context_menu_item_new_from_stock_action_with_label(
      webkit_context_menu_item_get_stock_action(item), std::string(label).c_str());
  GAction* engine = webkit_context_menu_item_get_gaction(item);
  GAction* ours = webkit_context_menu_item_get_gaction(made);
  // The new item has an action of its own that knows nothing of the old one's state. Without this
  // copy an item the engine had disabled would look usable.
  if (engine && G_IS_SIMPLE_ACTION(ours)) {
    g_simple_action_set_enabled(G_SIMPLE_ACTION(ours), g_action_get_enabled(engine));
    GVariant* state = g_action_get_state(engine);
    g_autoptr(GVariant) own_state = g_action_get_state(ours);
    // GLib takes a new state only on an action that already has one, and only of the same type, so
    // both are checked. A stateless action skips this.
    if (state && own_state && g_variant_is_of_type(state, g_variant_get_type(own_state))) {
      g_simple_action_set_state(G_SIMPLE_ACTION(ours), state);
    }
    // g_action_get_state hands over a reference. `own_state` releases its own at the end of the
    // block, `state` is released by hand.
    if (state) g_variant_unref(state);
  }
  if (WebKitContextMenu* submenu = webkit_context_menu_item_get_submenu(item)) {
    // Detaching the submenu drops the old item's reference, so this one keeps it alive until the
    // new item holds it. It is detached first because a menu can be the submenu of only one item
    // at a time.
    g_object_ref(submenu);
    webkit_context_menu_item_set_submenu(item, nullptr);
    // Relabel calls Relabelled for each labelled entry, so nested submenus are handled to any
    // depth. Entries without a row stay as the engine made them.
    Relabel(submenu);
    webkit_context_menu_item_set_submenu(made, submenu);
    g_object_unref(submenu);
  }
  return made;
}

// The correction an item offers: its label, which only the engine's older
// action object gives.
std::string CorrectionOf(WebKitContextMenuItem* item) {
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  GtkAction* action = webkit_context_menu_item_get_action(item);
  // The label belongs to the action and is copied on return. A missing action or label gives an
  // empty string, so the caller still gets one entry for each item.
  const char* label = action ? gtk_action_get_label(action) : nullptr;
  G_GNUC_END_IGNORE_DEPRECATIONS
  return label ? label : "";
}

// Gathers the spelling guesses and their words in two parallel lists, has OfferedCorrections judge
// the words together, and removes the items it turns down. Removal waits for a second loop because
// the first one walks the menu's own list, which a removal would change underfoot.
void DropStrayCorrections(WebKitContextMenu* menu) {
  std::vector<WebKitContextMenuItem*> items;
  std::vector<std::string> corrections;
  for (GList* item = webkit_context_menu_get_items(menu); item; item = item->next) {
    auto* entry = WEBKIT_CONTEXT_MENU_ITEM(item->data);
    if (webkit_context_menu_item_get_stock_action(entry) !=
        WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS)
      continue;
    items.push_back(entry);
    corrections.push_back(CorrectionOf(entry));
  }
  // One flag is read for each word, in the same order: for three guesses flagged true, false,
  // true, the second item is removed.
  const std::vector<bool> offered = OfferedCorrections(corrections);
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!offered[i]) webkit_context_menu_remove(menu, items[i]);
  }
}

void Relabel(WebKitContextMenu* menu) {
  // The loop changes the menu, so it walks a copy of the list. The copy is shallow: its nodes are
  // freed below, the items stay the menu's.
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  gint position = 0;
  for (GList* item = items; item; item = item->next, ++position) {
    auto* entry = WEBKIT_CONTEXT_MENU_ITEM(item->data);
    const KeptItem* kept = KeptItemFor(entry);
    // Separators and items without a label stay as they are, but the loop still counts them, so
    // `position` keeps matching the menu.
    if (!kept || kept->label.empty()) continue;
    // The new item goes in just before the old one, which is then removed, so the length is
    // unchanged. With A, B and position 1 the menu becomes A, new B, B and then A, new B. The old
    // item goes last because Relabelled reads from it.
    webkit_context_menu_insert(menu, Relabelled(entry, kept->label), position);
    webkit_context_menu_remove(menu, entry);
  }
  g_list_free(items);
}

// Removes the items that do not work here, then the separators left at
// either end or next to each other. Submenus (fonts, input methods) are
// kept or removed whole with their item.
void Limit(WebKitContextMenu* menu) {
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  for (GList* item = items; item; item = item->next) {
    auto* entry = WEBKIT_CONTEXT_MENU_ITEM(item->data);
    if (!IsKept(entry)) webkit_context_menu_remove(menu, entry);
  }
  g_list_free(items);
  // One pass drops a separator that comes first, follows another or ends the list. From separator,
  // Back, separator, separator, Reload, separator it leaves Back, separator, Reload.
  bool previous_was_separator = true;  // none at the top
  // A fresh copy is needed: the first one still points to the items just removed.
  items = g_list_copy(webkit_context_menu_get_items(menu));
  for (GList* item = items; item; item = item->next) {
    auto* entry = WEBKIT_CONTEXT_MENU_ITEM(item->data);
    const bool separator = webkit_context_menu_item_is_separator(entry);
    if (separator && (previous_was_separator || !item->next)) {
      webkit_context_menu_remove(menu, entry);
      // A removed separator leaves `previous_was_separator` alone. It was either already true, or
      // this was the last item and nothing reads it again.
      continue;
    }
    previous_was_separator = separator;
  }
  g_list_free(items);
  // A separator that ended up last after its neighbour went.
  while (guint count = webkit_context_menu_get_n_items(menu)) {
    // Back, separator, separator gets here as Back, separator: the pass above kept the first
    // separator, as it had a neighbour then, and removed the second. The count is at least 1
    // inside the loop, so `count - 1` cannot wrap.
    WebKitContextMenuItem* last = webkit_context_menu_get_item_at_position(menu, count - 1);
    if (!webkit_context_menu_item_is_separator(last)) break;
    webkit_context_menu_remove(menu, last);
  }
}

constexpr char StateKey[] = "vexmor-context-menu";

// What the page items need, kept on the web view and deleted with it. The opener is borrowed and
// not deleted here.
struct PageItems {
  url::Url service_origin;
  Opener* opener;
};

// AttachContextMenu must have run for this view, since the stored pointer is dereferenced without
// a check.
PageItems& PageItemsOf(WebKitWebView* web_view) {
  return *static_cast<PageItems*>(g_object_get_data(G_OBJECT(web_view), StateKey));
}

// The page's address as the engine reports it.
void OnCopyPageAddress(GSimpleAction*, GVariant* uri, gpointer web_view) {
  gtk_clipboard_set_text(gtk_widget_get_clipboard(GTK_WIDGET(web_view), GDK_SELECTION_CLIPBOARD),
                         g_variant_get_string(uri, nullptr), -1);
}

void OnOpenPageInBrowser(GSimpleAction*, GVariant* uri, gpointer web_view) {
  // The action carries its address as a string, so it is parsed again here. One that does not
  // parse opens nothing.
  const auto url = url::Url::Parse(g_variant_get_string(uri, nullptr));
  if (url) OpenExternal(*url, *PageItemsOf(WEBKIT_WEB_VIEW(web_view)).opener);
}

// An item that calls `activated` with `argument`, for as long as the menu and the
// web view both live.
WebKitContextMenuItem* PageItem(WebKitWebView* web_view, const char* name, std::string_view label,
                                GCallback activated, const std::string& argument) {
  // This reference ends with the function; the menu item holds its own. The parameter type has to
  // match the string given to the item below, which activation passes to `activated` as its second
  // argument.
  g_autoptr(GSimpleAction) action = g_simple_action_new(name, G_VARIANT_TYPE_STRING);
  g_signal_connect_object(action, "activate", activated, web_view, G_CONNECT_DEFAULT);
  return webkit_context_menu_item_new_from_gaction(G_ACTION(action), std::string(label).c_str(),
                                                   g_variant_new_string(argument.c_str()));
}

void OnInsertText(GSimpleAction*, GVariant* text, gpointer web_view) {
  webkit_web_view_execute_editing_command_with_argument(WEBKIT_WEB_VIEW(web_view), "InsertText",
                                                        g_variant_get_string(text, nullptr));
}

// A character as the text to insert, and the label that names it in the menu. The characters have
// no visible form, so the label is all the user sees.
struct ControlCharacter {
  const char* utf8;
  std::string_view label;
};

// The submenu lists the characters in this order.
constexpr std::array ControlCharacters = {
    ControlCharacter{"\u200E", texts::MenuUnicodeLrm},
    ControlCharacter{"\u200F", texts::MenuUnicodeRlm},
    ControlCharacter{"\u202A", texts::MenuUnicodeLre},
    ControlCharacter{"\u202B", texts::MenuUnicodeRle},
    ControlCharacter{"\u202D", texts::MenuUnicodeLro},
    ControlCharacter{"\u202E", texts::MenuUnicodeRlo},
    ControlCharacter{"\u202C", texts::MenuUnicodePdf},
    ControlCharacter{"\u200B", texts::MenuUnicodeZws},
    ControlCharacter{"\u200D", texts::MenuUnicodeZwj},
    ControlCharacter{"\u200C", texts::MenuUnicodeZwnj},
};

// The engine's submenu of Unicode control characters, whose items carry the
// engine's words and no action the shell could relabel, made anew: each item
// inserts its character where the text field's caret is.
void ReplaceUnicodeItem(WebKitWebView* web_view, WebKitContextMenu* menu) {
  // Runs after Limit and Relabel: the item made here is not a stock one, so Limit would remove it,
  // and the engine's item has no label in the table, so Relabel leaves it to be found here.
  GList* items = webkit_context_menu_get_items(menu);
  for (gint position = 0; items; items = items->next, ++position) {
    auto* item = WEBKIT_CONTEXT_MENU_ITEM(items->data);
    if (webkit_context_menu_item_get_stock_action(item) != WEBKIT_CONTEXT_MENU_ACTION_UNICODE)
      continue;
    WebKitContextMenu* characters = webkit_context_menu_new();
    for (const auto& character : ControlCharacters) {
      webkit_context_menu_append(characters,
                                 PageItem(web_view, "insert-control-character", character.label,
                                          G_CALLBACK(OnInsertText), character.utf8));
    }
    webkit_context_menu_insert(menu,
                               webkit_context_menu_item_new_with_submenu(
                                   std::string(texts::MenuUnicode).c_str(), characters),
                               position);
    webkit_context_menu_remove(menu, item);
    // The loop walks the menu's own list, which the insert and remove have just changed, so it
    // must not go on. Only the first such item is replaced.
    return;
  }
}

// Selected text is not among the tests, so the address items also join the menu of a selection on
// the page.
bool OnThePage(WebKitHitTestResult* hit) {
  return !webkit_hit_test_result_context_is_link(hit) &&
         !webkit_hit_test_result_context_is_image(hit) &&
         !webkit_hit_test_result_context_is_media(hit) &&
         !webkit_hit_test_result_context_is_editable(hit);
}

// On the page itself, its address: to copy, and, for a page that is not one
// of the shell's own or a sign-in start, to open in the browser.
void AddPageItems(WebKitWebView* web_view, WebKitContextMenu* menu) {
  const char* shown = webkit_web_view_get_uri(web_view);
  // A view that has loaded nothing has no address, and gets no address items.
  if (!shown || !*shown) return;
  WebKitWebResource* document = webkit_web_view_get_main_resource(web_view);
  // The address shown and that of the loaded document are both passed on to be judged. Without a
  // main resource the second is empty.
  const char* document_uri = document ? webkit_web_resource_get_uri(document) : nullptr;
  const std::optional<url::Url> for_browser = PageAddressForBrowser(
      shown, document_uri ? document_uri : "", PageItemsOf(web_view).service_origin);
  // Limit has already tidied the separators, so one is added only below existing items; otherwise
  // the menu would begin with it.
  if (webkit_context_menu_get_n_items(menu) > 0) {
    webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
  }
  // Copying takes the address just as the view reports it, while opening takes the one
  // PageAddressForBrowser returned.
  webkit_context_menu_append(menu, PageItem(web_view, "copy-page-address", texts::CopyPageAddress,
                                            G_CALLBACK(OnCopyPageAddress), shown));
  if (for_browser) {
    webkit_context_menu_append(menu,
                               PageItem(web_view, "open-page-in-browser", texts::OpenPageInBrowser,
                                        G_CALLBACK(OnOpenPageInBrowser), for_browser->Serialize()));
  }
}

gboolean OnContextMenu(WebKitWebView* web_view, WebKitContextMenu* menu, GdkEvent*,
                       WebKitHitTestResult* hit, gpointer) {
  // Limit has to come before the steps that add the shell's own items: those are not stock
  // actions, and it would remove them.
  Limit(menu);
  DropStrayCorrections(menu);
  Relabel(menu);
  ReplaceUnicodeItem(web_view, menu);
  if (OnThePage(hit)) AddPageItems(web_view, menu);
  // TRUE tells WebKit to show no menu, FALSE to show this one as edited.
  return webkit_context_menu_get_n_items(menu) == 0;  // no menu at all rather than an empty one
}

void DeletePageItems(gpointer items) { delete static_cast<PageItems*>(items); }

}  // namespace

void AttachContextMenu(WebKitWebView* web_view, url::Url service_origin, Opener& opener) {
  // The state is stored before the signal is connected, so the handler finds it. Attach once for
  // each view: a second call would replace the state but add a second handler.
  g_object_set_data_full(G_OBJECT(web_view), StateKey,
                         new PageItems{std::move(service_origin), &opener}, DeletePageItems);
  g_signal_connect(web_view, "context-menu", G_CALLBACK(OnContextMenu), nullptr);
}

}  // namespace vexmor::platform
