// Spelling checked in the page's text fields, in the user's languages and in
// Russian and English, where their dictionaries are installed
// (core/page/spelling_languages.h). A misspelled word's context menu starts
// with its corrections (platform/webview/page/context_menu.h).
//
// The engine reads the dictionaries on the main thread when spelling is
// turned on (some 50-100 ms for Russian and English): that waits until the
// view's first page has loaded, off the start-up's path.
#pragma once

#include <webkit2/webkit2.h>

namespace vexmor::platform {

void TurnOnSpellingOnceLoaded(WebKitWebView* web_view);

}  // namespace vexmor::platform
