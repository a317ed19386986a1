// The page's context menu: the engine's own, with only the items that work in
// this window. Links open in the browser (the new-window callback), are
// copied or are downloaded to Downloads (the download callback); images and
// media are copied or downloaded; editing, spelling and the history items
// stay. "Inspect element" is there only with the developer tools, which the
// window offers only for a service on this machine.
#pragma once

#include <webkit2/webkit2.h>

namespace vexmor::platform {

void AttachContextMenu(WebKitWebView* web_view);

}  // namespace vexmor::platform
