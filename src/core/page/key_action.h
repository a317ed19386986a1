// What the shell does with a key press that the page did not handle.
//
// Keys are X keysyms (the values GDK and every X toolkit use), given with the
// modifiers that were held. A key is taken only with exactly the modifiers
// its row names; every other key, and every key with another modifier held
// (Super, or Alt with Ctrl), stays the page's.
//
//   in the page:
//     F5, Ctrl+R                         reload
//     Shift+F5, Ctrl+Shift+R             reload bypassing the cache
//     Alt+Left, Alt+Right                back, forward
//     Ctrl+=, Ctrl++ (Shift or keypad)   zoom in
//     Ctrl+- (or keypad)                 zoom out
//     Ctrl+0 (or keypad)                 zoom back to 100%
//     Ctrl+F                             find
//     F3, Shift+F3                       find the next, the previous match
//     Ctrl+P                             print
//     Ctrl+W, Ctrl+Q                     close the window (the shell ends)
//     F11                                full screen on or off
//   in the find bar's entry, besides:
//     Enter, Shift+Enter                 next, previous match
//     Escape                             close the find bar
#pragma once

#include <cstdint>

namespace vexmor {

enum class KeyAction {
  None,  // the key is not the shell's
  Reload,
  ReloadBypassingCache,
  Back,
  Forward,
  ZoomIn,
  ZoomOut,
  ZoomReset,
  Find,
  FindNext,
  FindPrevious,
  CloseFind,
  Print,
  CloseWindow,
  ToggleFullscreen,
};

// Where the key was typed: in the page, or in the find bar's entry.
enum class KeyPlace { Page, FindBar };

struct Modifiers {
  bool control = false;
  bool shift = false;
  bool alt = false;
  bool other = false;  // Super, Hyper, Meta
};

struct KeyPress {
  std::uint32_t keysym;
  Modifiers modifiers;
};

KeyAction KeyActionFor(const KeyPress& key, KeyPlace place);

// Whether a keysym is Latin-1 or a function or keypad key. A key pressed with
// Ctrl or Alt whose keysym is not (a Cyrillic letter) is read as the US
// layout's key in the same place (core/page/shortcut_keysym.h), so Ctrl+R
// reloads whatever the layout.
bool IsLatinKeysym(std::uint32_t keysym);

}  // namespace vexmor
