// The keysym a key pressed with Ctrl or Alt is read as, on a layout whose
// letters are not Latin (Russian, Greek, Hebrew, ...).
//
// The engine gives a page's key events their keyCode and key from the keysym
// alone, and no keyCode for a keysym that is not Latin: a page reading
// keyCode would never see Ctrl+P on a Russian layout. Such a key is given to
// the page, and read by the shell's key map, as the key in the same place on
// the US layout, by its X key code (the evdev code + 8), which does not change
// with the layout. Keys typed without Ctrl or Alt, and keysyms chosen with
// AltGr (the third level), stay as the layout gave them.
#pragma once

#include <cstdint>

#include "core/page/key_action.h"

namespace vexmor {

struct TypedKey {
  std::uint32_t keysym;   // as the active layout gave it
  std::uint32_t keycode;  // the X key code
  Modifiers modifiers;
  bool third_level = false;  // AltGr (ISO_Level3_Shift) chose the keysym
};

// The keysym to read `key` as: that of the US layout in the key's place (with
// Shift: its shifted keysym) when Ctrl or Alt is held, the layout's keysym is
// not Latin and the key is one of the main block's letters, digits and marks;
// the layout's own keysym otherwise.
std::uint32_t ShortcutKeysym(const TypedKey& key);

}  // namespace vexmor
