/*
 * Turns a GDK key event into a keysym and modifier flags, looking through the other layouts when
 * the key's own keysym is not Latin.
 */
#include "platform/webview/page/key_press.h"

namespace vexmor::platform {
namespace {

std::uint32_t LatinKeysym(const GdkEventKey* event) {
  if (IsLatinKeysym(event->keyval)) return event->keyval;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_display_get_default());
  GdkKeymapKey* keys = nullptr;
  guint* keyvals = nullptr;
  gint count = 0;
  std::uint32_t latin = event->keyval;
  if (gdk_keymap_get_entries_for_keycode(keymap, event->hardware_keycode, &keys, &keyvals,
                                         &count)) {
    for (gint i = 0; i < count; ++i) {
      // Level 0 is the key without Shift. On a Russian layout the key that gives 0x6c6 may also
      // have an entry 0x61, "a", which is returned; with no entry below 0x100 the original keysym
      // stays.
      if (keys[i].level == 0 && keyvals[i] < 0x100) {
        latin = keyvals[i];
        break;
      }
    }
    g_free(keys);
    g_free(keyvals);
  }
  return latin;
}

}  // namespace

KeyPress KeyPressOf(const GdkEventKey* event) {
  const guint state = event->state;
  Modifiers modifiers{
      .control = (state & GDK_CONTROL_MASK) != 0,
      .shift = (state & GDK_SHIFT_MASK) != 0,
      .alt = (state & GDK_MOD1_MASK) != 0,
      // Not Meta: X servers commonly give Alt and Meta the same modifier, and
      // GDK then reports both for Alt.
      .other = (state & (GDK_MOD4_MASK | GDK_SUPER_MASK | GDK_HYPER_MASK)) != 0,
  };
  return KeyPress{LatinKeysym(event), modifiers};
}

}  // namespace vexmor::platform
