/*
 * Trims the engine's own context menu to a fixed set of actions, tidies the separators and, when
 * the click hit none of a link, an image, media or an editable field, appends items for the page's
 * address. Each opening of the menu runs these steps in that order from the "context-menu"
 * handler. What the added items need later is kept as object data on the web view, which the
 * attach function sets before it connects the handler. The address itself travels with each item
 * as its action's string target, so activation works on the address the menu was built for.
 */
#include "platform/webview/page/context_menu.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/page/page_address.h"
#include "core/ui_texts.h"

namespace vexmor::platform {
namespace {

// A list of what stays, so a stock action not named here, including one a newer engine adds, is
// dropped until it is listed.
constexpr std::array KeptActions = {
    WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
    WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,
    WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD,
    WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK,
    WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD,
    WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD,
    WEBKIT_CONTEXT_MENU_ACTION_GO_BACK,
    WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD,
    WEBKIT_CONTEXT_MENU_ACTION_STOP,
    WEBKIT_CONTEXT_MENU_ACTION_RELOAD,
    WEBKIT_CONTEXT_MENU_ACTION_COPY,
    WEBKIT_CONTEXT_MENU_ACTION_CUT,
    WEBKIT_CONTEXT_MENU_ACTION_PASTE,
    WEBKIT_CONTEXT_MENU_ACTION_PASTE_AS_PLAIN_TEXT,
    WEBKIT_CONTEXT_MENU_ACTION_DELETE,
    WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL,
    WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS,
    WEBKIT_CONTEXT_MENU_ACTION_UNICODE,
    WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS,
    WEBKIT_CONTEXT_MENU_ACTION_NO_GUESSES_FOUND,
    WEBKIT_CONTEXT_MENU_ACTION_IGNORE_SPELLING,
    WEBKIT_CONTEXT_MENU_ACTION_LEARN_SPELLING,
    WEBKIT_CONTEXT_MENU_ACTION_IGNORE_GRAMMAR,
    WEBKIT_CONTEXT_MENU_ACTION_FONT_MENU,
    WEBKIT_CONTEXT_MENU_ACTION_BOLD,
    WEBKIT_CONTEXT_MENU_ACTION_ITALIC,
    WEBKIT_CONTEXT_MENU_ACTION_UNDERLINE,
    WEBKIT_CONTEXT_MENU_ACTION_OUTLINE,
    WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT,  // only with the developer tools on
    WEBKIT_CONTEXT_MENU_ACTION_COPY_VIDEO_LINK_TO_CLIPBOARD,
    WEBKIT_CONTEXT_MENU_ACTION_COPY_AUDIO_LINK_TO_CLIPBOARD,
    WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_CONTROLS,
    WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_LOOP,
    WEBKIT_CONTEXT_MENU_ACTION_ENTER_VIDEO_FULLSCREEN,
    WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PLAY,
    WEBKIT_CONTEXT_MENU_ACTION_MEDIA_PAUSE,
    WEBKIT_CONTEXT_MENU_ACTION_MEDIA_MUTE,
    WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK,
    WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK,
    WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI,
};

bool IsKept(WebKitContextMenuItem* item) {
  // Separators have no stock action to look up, so they are kept here and left to the second pass
  // of Limit.
  if (webkit_context_menu_item_is_separator(item)) return true;
  const WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(item);
  // Items made from a GAction report the custom action, which is not in the list, so they count as
  // not kept.
  return std::find(KeptActions.begin(), KeptActions.end(), action) != KeptActions.end();
}

// Removes the items that do not work here, then the separators left at
// either end or next to each other. Submenus (fonts, input methods) are
// kept or removed whole with their item.
void Limit(WebKitContextMenu* menu) {
  // Removal changes the menu's own list, so the loop walks a copy. The copy holds no references:
  // an entry must not be used once it has been removed.
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  for (GList* item = items; item; item = item->next) {
    auto* entry = WEBKIT_CONTEXT_MENU_ITEM(item->data);
    if (!IsKept(entry)) webkit_context_menu_remove(menu, entry);
  }
  g_list_free(items);
  // Starting as if a separator came before drops a leading one. For separator, A, separator,
  // separator, B, separator, the pass leaves A, separator, B.
  bool previous_was_separator = true;  // none at the top
  items = g_list_copy(webkit_context_menu_get_items(menu));
  for (GList* item = items; item; item = item->next) {
    auto* entry = WEBKIT_CONTEXT_MENU_ITEM(item->data);
    const bool separator = webkit_context_menu_item_is_separator(entry);
    if (separator && (previous_was_separator || !item->next)) {
      webkit_context_menu_remove(menu, entry);
      // The flag stays as it was, so in a run of separators after an item the first is kept and
      // each later one goes.
      continue;
    }
    previous_was_separator = separator;
  }
  g_list_free(items);
  // A separator that ended up last after its neighbour went.
  while (guint count = webkit_context_menu_get_n_items(menu)) {
    // With A, separator, separator, the pass above keeps the first separator and removes the
    // second, which leaves A, separator; this removes the one still at the end. The count is at
    // least 1 here, so the position cannot wrap below zero.
    WebKitContextMenuItem* last = webkit_context_menu_get_item_at_position(menu, count - 1);
    if (!webkit_context_menu_item_is_separator(last)) break;
    webkit_context_menu_remove(menu, last);
  }
}

constexpr char StateKey[] = "vexmor-context-menu";

// Freed with the web view. The origin is held by value, the opener only by pointer.
struct PageItems {
  url::Url service_origin;
  Opener* opener;
};

// There is no null check: the web view must have been through AttachContextMenu.
PageItems& PageItemsOf(WebKitWebView* web_view) {
  return *static_cast<PageItems*>(g_object_get_data(G_OBJECT(web_view), StateKey));
}

// The page's address as the engine reports it.
void OnCopyPageAddress(GSimpleAction*, GVariant* uri, gpointer web_view) {
  // The target was fixed when the menu was built, so a page that has moved on since does not
  // change what is copied. The length of -1 means the text runs to its terminating null.
  gtk_clipboard_set_text(gtk_widget_get_clipboard(GTK_WIDGET(web_view), GDK_SELECTION_CLIPBOARD),
                         g_variant_get_string(uri, nullptr), -1);
}

void OnOpenPageInBrowser(GSimpleAction*, GVariant* uri, gpointer web_view) {
  // The action carries text, so the address is parsed again; if that fails, nothing is opened.
  const auto url = url::Url::Parse(g_variant_get_string(uri, nullptr));
  if (url) OpenExternal(*url, *PageItemsOf(WEBKIT_WEB_VIEW(web_view)).opener);
}

// An item that calls `activated` with `uri`, for as long as the menu and the
// web view both live.
WebKitContextMenuItem* PageItem(WebKitWebView* web_view, const char* name, std::string_view label,
                                GCallback activated, const std::string& uri) {
  // The parameter type has to match the string variant given to the item below, or the action
  // could not be activated with it. The local reference is dropped on return, leaving the item's
  // own.
  g_autoptr(GSimpleAction) action = g_simple_action_new(name, G_VARIANT_TYPE_STRING);
  // The web view is both the handler's last argument and the object whose end disconnects it, so
  // the handler cannot run with a dead web view.
  g_signal_connect_object(action, "activate", activated, web_view, G_CONNECT_DEFAULT);
  return webkit_context_menu_item_new_from_gaction(G_ACTION(action), std::string(label).c_str(),
                                                   g_variant_new_string(uri.c_str()));
}

// Selected text is not asked about, so a click on a selection outside these four kinds still gets
// the page items.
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
  // Without an address there is nothing to copy or open, and not even the separator is added.
  if (!shown || !*shown) return;
  WebKitWebResource* document = webkit_web_view_get_main_resource(web_view);
  const char* document_uri = document ? webkit_web_resource_get_uri(document) : nullptr;
  // The address shown and the main resource's are passed separately; without a main resource the
  // second is an empty string.
  const std::optional<url::Url> for_browser = PageAddressForBrowser(
      shown, document_uri ? document_uri : "", PageItemsOf(web_view).service_origin);
  // Limit may have emptied the menu, and a separator would then stand at the top with nothing left
  // to remove it.
  if (webkit_context_menu_get_n_items(menu) > 0) {
    webkit_context_menu_append(menu, webkit_context_menu_item_new_separator());
  }
  webkit_context_menu_append(menu, PageItem(web_view, "copy-page-address", texts::CopyPageAddress,
                                            G_CALLBACK(OnCopyPageAddress), shown));
  // Copying takes the address as shown, while opening takes the URL PageAddressForBrowser
  // returned. Without one, only the copy item appears.
  if (for_browser) {
    webkit_context_menu_append(menu,
                               PageItem(web_view, "open-page-in-browser", texts::OpenPageInBrowser,
                                        G_CALLBACK(OnOpenPageInBrowser), for_browser->Serialize()));
  }
}

gboolean OnContextMenu(WebKitWebView* web_view, WebKitContextMenu* menu, GdkEvent*,
                       WebKitHitTestResult* hit, gpointer) {
  // This has to come before the page items are added: they are custom actions, which Limit would
  // remove.
  Limit(menu);
  if (OnThePage(hit)) AddPageItems(web_view, menu);
  return webkit_context_menu_get_n_items(menu) == 0;  // no menu at all rather than an empty one
}

void DeletePageItems(gpointer items) { delete static_cast<PageItems*>(items); }

}  // namespace

void AttachContextMenu(WebKitWebView* web_view, url::Url service_origin, Opener& opener) {
  g_object_set_data_full(G_OBJECT(web_view), StateKey,
                         new PageItems{std::move(service_origin), &opener}, DeletePageItems);
  g_signal_connect(web_view, "context-menu", G_CALLBACK(OnContextMenu), nullptr);
}

}  // namespace vexmor::platform
