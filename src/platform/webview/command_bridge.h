// The command bridge: the one native entry point a page can reach. A page
// posts {cmd: "<command>", args: {...}} to window.webkit.messageHandlers.vexmor
// and gets a promise; every call is looked up in the permission model and,
// with its empty grant table, refused with "Command <cmd> not allowed by ACL".
// Nothing runs.
#pragma once

#include <string>

#include <webkit2/webkit2.h>

#include "core/permission_model.h"

namespace vexmor::platform {

// The name under window.webkit.messageHandlers.
inline constexpr char CommandBridgeName[] = "vexmor";

// Attaches the bridge to the content manager of the web view labelled
// `label`; `permissions` must outlive the web view.
void AttachCommandBridge(WebKitUserContentManager* content, WebKitWebView* web_view,
                         std::string label, const PermissionModel& permissions);

}  // namespace vexmor::platform
