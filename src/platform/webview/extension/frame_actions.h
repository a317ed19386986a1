// The user's actions that navigate a frame rather than the main frame, told
// to the window before the engine asks it about them: a link clicked in a
// frame or aimed at one (a click listener in a script world of its own in
// every frame) and a form a user submitted to a frame. A link's download in
// a frame of another site that the user did not start is refused here, where
// the frame is known, and told to the window. Download links the main frame
// clicks at once go one by one, each once the window says the last became a
// download (the engine would cancel all but the last).
#pragma once

#include <webkit2/webkit-web-extension.h>

namespace vexmor::extension {

// Once, at initialisation: the click listener for every frame of every page.
void WatchFrameActionsIn(WebKitWebExtension* extension);

// For each page: its form submissions.
void WatchFrameActions(WebKitWebPage* page);

}  // namespace vexmor::extension
