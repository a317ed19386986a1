// The page's context menu: the engine's own, with only the items that work in
// this window. Links open in the browser (the new-window callback), are
// copied or are downloaded to Downloads (the download callback); images and
// media are copied or downloaded; editing, spelling and the history items
// stay. "Inspect element" is there only with the developer tools, which the
// window offers only for a service on this machine. On the page itself (not
// a link, image, media or text field) the shell adds the page's address: to
// copy, and to open in the browser (core/page/page_address.h).
#pragma once

#include <webkit2/webkit2.h>

#include "core/open_external.h"
#include "url/url.h"

namespace vexmor::platform {

// `opener` must outlive the web view.
void AttachContextMenu(WebKitWebView* web_view, url::Url service_origin, Opener& opener);

}  // namespace vexmor::platform
