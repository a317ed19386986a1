// A GDK key event as the shell's key map reads it (core/page/key_action.h).
#pragma once

#include <gtk/gtk.h>

#include "core/page/key_action.h"

namespace vexmor::platform {

// The key's keysym and modifiers. A key that gives no Latin keysym on the
// current layout (a Cyrillic letter) is read as the Latin key in the same
// place on the first layout that has one.
KeyPress KeyPressOf(const GdkEventKey* event);

}  // namespace vexmor::platform
