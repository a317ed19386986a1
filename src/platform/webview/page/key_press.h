// A GDK key event as the shell's key map reads it (core/page/key_action.h),
// and as the page is given it (core/page/shortcut_keysym.h).
#pragma once

#include <gtk/gtk.h>

#include "core/page/key_action.h"

namespace vexmor::platform {

// The key's keysym and modifiers; a key pressed with Ctrl or Alt on a layout
// whose letters are not Latin is read as the US layout's key in its place.
KeyPress KeyPressOf(const GdkEventKey* event);

// Gives `event` the keysym KeyPressOf reads it as, so that the engine makes
// the page's keyCode and key of it. The event is changed in place while it is
// being delivered, before any widget sees it.
void GiveShortcutKeysym(GdkEventKey* event);

}  // namespace vexmor::platform
