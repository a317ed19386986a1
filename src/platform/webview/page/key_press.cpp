#include "platform/webview/page/key_press.h"

#include "core/page/shortcut_keysym.h"

namespace vexmor::platform {
namespace {

Modifiers ModifiersOf(const GdkEventKey* event) {
  const guint state = event->state;
  return Modifiers{
      .control = (state & GDK_CONTROL_MASK) != 0,
      .shift = (state & GDK_SHIFT_MASK) != 0,
      .alt = (state & GDK_MOD1_MASK) != 0,
      // Not Meta: X servers commonly give Alt and Meta the same modifier, and
      // GDK then reports both for Alt.
      .other = (state & (GDK_MOD4_MASK | GDK_SUPER_MASK | GDK_HYPER_MASK)) != 0,
  };
}

// Whether AltGr chose the event's keysym: the layout's third level or above.
bool ThirdLevel(const GdkEventKey* event) {
  if (!event->window) return false;
  GdkKeymap* keymap = gdk_keymap_get_for_display(gdk_window_get_display(event->window));
  gint level = 0;
  return gdk_keymap_translate_keyboard_state(keymap, event->hardware_keycode,
                                             static_cast<GdkModifierType>(event->state),
                                             event->group, nullptr, nullptr, &level, nullptr) &&
         level >= 2;
}

std::uint32_t ShortcutKeysymOf(const GdkEventKey* event) {
  return ShortcutKeysym(
      {event->keyval, event->hardware_keycode, ModifiersOf(event), ThirdLevel(event)});
}

}  // namespace

KeyPress KeyPressOf(const GdkEventKey* event) {
  return KeyPress{ShortcutKeysymOf(event), ModifiersOf(event)};
}

void GiveShortcutKeysym(GdkEventKey* event) { event->keyval = ShortcutKeysymOf(event); }

}  // namespace vexmor::platform
