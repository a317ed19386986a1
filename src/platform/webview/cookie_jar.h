// The web profile's persistent cookies, kept by the shell rather than in the
// engine's clear-text jar: read at start (core/cookies/cookie_file.h) and
// given to the engine's cookie manager before the first load, and written
// again off the main thread once its changes pause, sealed under the key the
// desktop's keyring keeps (platform/private_profile.h), or in a clear file of
// their own where the keyring gives none. Whatever waits is written when the
// application shuts down. Session cookies end with the process.
#pragma once

#include <functional>

#include <webkit2/webkit2.h>

#include "platform/private_profile.h"

namespace vexmor::platform {

// Keeps the cookies of `context` for the life of the process, from
// $XDG_DATA_HOME/<identifier>/; `ready` is called once on the main thread,
// as soon as the stored cookies are on their way to the engine ahead of any
// load (at once when there are none to read, and at the latest
// CookieKeyWaitLimit after a sealed file waits for its key).
// An earlier version's cookies.sqlite is imported, then removed.
void KeepCookies(WebKitWebContext* context, GApplication* application, PrivateProfile& profile,
                 std::function<void()> ready);

}  // namespace vexmor::platform
