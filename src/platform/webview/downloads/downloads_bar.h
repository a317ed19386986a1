// The downloads bar below the page: a row per download with its name and
// progress while it runs (and a button to cancel it); once it landed, "open"
// and "show in folder"; once it failed, the reason. Only the latest rows
// show; one more row counts the others and opens the Downloads folder. A
// download that finishes while the window is not in front is also announced
// by a notification.
#pragma once

#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <string>

#include "core/open_external.h"

namespace vexmor::platform {

// Adds a row for `download` to the bar below `web_view`'s page (made at the
// first download). Files are opened, and folders shown, through `opener`;
// notifications go through `app`.
void ShowDownload(WebKitWebView* web_view, WebKitDownload* download, GApplication* app,
                  Opener& opener);

// Marks `download` as stopped by the shell because its file could not be
// created or moved in (`error` is the errno); its row then gives the reason.
void MarkDestinationFailed(WebKitDownload* download, int error);

// Marks `download`, which the engine calls finished, as cut short: the
// connection closed before the announced end. Its row says so.
void MarkCutShort(WebKitDownload* download);

// Tells the row of `download` where its finished file landed.
void MarkLanded(WebKitDownload* download, const std::string& path);

// Says, in a bar of its own, that frames of other sites were refused
// downloads; once while that bar is open, however many were refused.
void ShowFrameDownloadsRefused(WebKitWebView* web_view);

}  // namespace vexmor::platform
