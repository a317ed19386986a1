/*
 * Trims the engine's context menu in place before it is shown. The signal handler makes two
 * passes: the first drops the items whose stock action is not on the list of kept ones, the second
 * removes the separators this left stranded. If nothing remains, the handler claims the event and
 * WebKit shows no menu.
 */
#include "platform/webview/context_menu.h"

#include <algorithm>
#include <array>

namespace vexmor::platform {
namespace {

// An action missing from this list is removed, so the plain "open link" and "open image in new
// window" go. The order has no meaning, since the list is only searched.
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

// Separators have no action to look up, so they pass here and are left to the second pass in
// Limit.
bool IsKept(WebKitContextMenuItem* item) {
  if (webkit_context_menu_item_is_separator(item)) return true;
  const WebKitContextMenuAction action = webkit_context_menu_item_get_stock_action(item);
  return std::find(KeptActions.begin(), KeptActions.end(), action) != KeptActions.end();
}

// Removes the items that do not work here, then the separators left at
// either end or next to each other. Submenus (fonts, input methods) are
// kept or removed whole with their item.
void Limit(WebKitContextMenu* menu) {
  // The walk uses a copy because removing an item changes the list that the menu itself owns.
  GList* items = g_list_copy(webkit_context_menu_get_items(menu));
  for (GList* item = items; item; item = item->next) {
    auto* entry = WEBKIT_CONTEXT_MENU_ITEM(item->data);
    if (!IsKept(entry)) webkit_context_menu_remove(menu, entry);
  }
  g_list_free(items);
  bool previous_was_separator = true;  // none at the top
  // Copied again, since the first copy still names the items that were removed.
  items = g_list_copy(webkit_context_menu_get_items(menu));
  for (GList* item = items; item; item = item->next) {
    auto* entry = WEBKIT_CONTEXT_MENU_ITEM(item->data);
    const bool separator = webkit_context_menu_item_is_separator(entry);
    // With S for a separator, "S Copy S S Reload S" becomes "Copy S Reload": the first goes
    // because the flag starts as true, the third because it follows a kept one, the last because
    // nothing comes after it.
    if (separator && (previous_was_separator || !item->next)) {
      webkit_context_menu_remove(menu, entry);
      continue;
    }
    previous_was_separator = separator;
  }
  g_list_free(items);
  // A separator that ended up last after its neighbour went.
  while (guint count = webkit_context_menu_get_n_items(menu)) {
    // In "Copy S S" the pass above keeps the first separator, which still had a neighbour, and
    // removes the second; this loop then takes the first as well. The loop condition stops at an
    // empty menu, so count - 1 cannot wrap.
    WebKitContextMenuItem* last = webkit_context_menu_get_item_at_position(menu, count - 1);
    if (!webkit_context_menu_item_is_separator(last)) break;
    webkit_context_menu_remove(menu, last);
  }
}

gboolean OnContextMenu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*, gpointer) {
  Limit(menu);
  return webkit_context_menu_get_n_items(menu) == 0;  // no menu at all rather than an empty one
}

}  // namespace

void AttachContextMenu(WebKitWebView* web_view) {
  g_signal_connect(web_view, "context-menu", G_CALLBACK(OnContextMenu), nullptr);
}

}  // namespace vexmor::platform
