// The desktop's light or dark preference, as the settings portal holds it
// (org.freedesktop.appearance color-scheme, which GNOME's and KDE's settings
// write): read once without waiting and followed as it changes. A preference
// for dark or light becomes GTK's gtk-application-prefer-dark-theme, which
// the window's bars and the engine (prefers-color-scheme, its own widgets)
// follow; no preference, or no portal, leaves the GTK theme as it is.
#pragma once

namespace vexmor::platform {

// Starts following the preference; needs GTK initialised. Nothing waits for
// the portal's answer.
void FollowDesktopColorScheme();

}  // namespace vexmor::platform
