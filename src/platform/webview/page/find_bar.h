// The find bar: a search bar above the page with the text to find, the
// previous and next buttons and the number of matches, over the engine's
// find controller. Enter and F3 go to the next match, Shift+Enter and
// Shift+F3 to the previous one, Escape closes the bar and gives the keys back
// to the page.
#pragma once

#include <webkit2/webkit2.h>

namespace vexmor::platform {

class FindBar;

// The bar of `web_view`, built into the top bars of the window's content
// when it is first opened; it lives as long as the web view.
FindBar* AttachFindBar(WebKitWebView* web_view);

// Shows the bar with the keys in its entry, its text selected.
void OpenFindBar(FindBar& bar);

// The next or previous match; a closed bar opens first.
void FindNextMatch(FindBar& bar);
void FindPreviousMatch(FindBar& bar);

}  // namespace vexmor::platform
