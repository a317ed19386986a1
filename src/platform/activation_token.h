// The token with which the desktop lets a started program take the focus:
// XDG_ACTIVATION_TOKEN (Wayland's xdg-activation) or DESKTOP_STARTUP_ID (X11
// startup notification). A later start, which has no window of its own,
// hands its token to the running instance in the application's platform data
// ("activation-token", "desktop-startup-id"), and the running instance
// presents its window with it, so the compositor lets the focus move there.
#pragma once

#include <string>

#include <gio/gio.h>
#include <gtk/gtk.h>

namespace vexmor::platform {

// A GApplication whose remote starts add their token to the platform data
// they send.
GApplication* NewApplicationHandingOverTokens(const char* application_id, GApplicationFlags flags);

// The running instance's own XDG_ACTIVATION_TOKEN, which GTK 3 does not read:
// given to GDK for the window's first present on Wayland, and taken out of
// the environment in any case, so that no program the shell starts inherits
// a spent token. Call once the display is open.
void TakeOwnActivationToken();

// The token that a later start sent with its command line; empty if none.
std::string ActivationTokenOf(GApplicationCommandLine* command_line);

// Makes the next present of `window` use `token`. On X11 the token becomes
// the window's startup id, which ends the launcher's startup notification;
// on Wayland GTK activates the window with it when it is presented.
void SetActivationToken(GtkWindow* window, const std::string& token);

}  // namespace vexmor::platform
