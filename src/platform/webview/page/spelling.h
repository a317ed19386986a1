// Spelling checked in the page's text fields, in the user's languages and in
// Russian and English, where their dictionaries are installed
// (core/page/spelling_languages.h). A misspelled word's context menu starts
// with its corrections (platform/webview/page/context_menu.h).
#pragma once

#include <webkit2/webkit2.h>

namespace vexmor::platform {

void TurnOnSpelling(WebKitWebContext* context);

}  // namespace vexmor::platform
