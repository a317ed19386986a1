// A step on a web view once the main loop is idle: after the engine is done
// with the signal that asked for it. A view gone by then is left alone.
#pragma once

#include <functional>

#include <webkit2/webkit2.h>

namespace vexmor::platform {

void WhenIdle(WebKitWebView* web_view, std::function<void(WebKitWebView*)> step);

}  // namespace vexmor::platform
