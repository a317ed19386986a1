/*
 * Checks which shell action, if any, a key press stands for. A press is a keysym with its
 * modifiers, and the answer also depends on whether the focus is in the page or in the find bar.
 * None means that the shell has no action for the key. A second test covers the check that tells
 * Latin keysyms from those of other layouts, which matters because the shortcuts are matched by
 * Latin letter.
 */
#include "core/page/key_action.h"

#include <gtest/gtest.h>

namespace vexmor {
namespace {

using enum KeyAction;

// X keysyms used below.
constexpr std::uint32_t F3 = 0xffc0, F5 = 0xffc2, F11 = 0xffc8, Left = 0xff51, Right = 0xff53,
                        Return = 0xff0d, KeypadEnter = 0xff8d, Escape = 0xff1b, KeypadAdd = 0xffab,
                        KeypadSubtract = 0xffad, KeypadZero = 0xffb0, Tab = 0xff09,
                        CyrillicKa = 0x6cb;

// The modifier sets the table uses. Designated initialisers must follow the order in which
// Modifiers declares its fields, so control comes before shift, and shift before alt.
constexpr Modifiers Plain{};
constexpr Modifiers Shift{.shift = true};
constexpr Modifiers Ctrl{.control = true};
constexpr Modifiers CtrlShift{.control = true, .shift = true};
constexpr Modifiers Alt{.alt = true};
constexpr Modifiers CtrlAlt{.control = true, .alt = true};
constexpr Modifiers AltShift{.shift = true, .alt = true};
// Sets the field for a modifier other than the three named ones, to show that an extra one spoils
// a shortcut.
constexpr Modifiers CtrlSuper{.control = true, .other = true};

// One key press with its expected action in both places, so that a difference between the two
// shows in a single row.
struct KeyCase {
  const char* why;
  std::uint32_t keysym;
  Modifiers modifiers;
  KeyAction in_page;
  KeyAction in_find_bar;
};

// Modifiers must match exactly, and Shift is read from the modifiers, not from the letter's case.
// So 'R' with Ctrl alone, as Caps Lock gives it, is a plain reload, and 'R' with Ctrl and Shift
// bypasses the cache. Zooming in is looser: '+' counts with or without Shift, since layouts differ
// in where they put it. The two places disagree in just four rows: Enter, Shift+Enter, keypad
// Enter and Escape, which act in the find bar and are left to the page elsewhere.
TEST(KeyActionFor, Table) {
  const KeyCase cases[] = {
      {"F5 reloads", F5, Plain, Reload, Reload},
      {"Shift+F5 bypasses the cache", F5, Shift, ReloadBypassingCache, ReloadBypassingCache},
      {"Ctrl+F5 is not in the table", F5, Ctrl, None, None},
      {"Ctrl+R reloads", 'r', Ctrl, Reload, Reload},
      {"Ctrl+Shift+R comes as capital R", 'R', CtrlShift, ReloadBypassingCache,
       ReloadBypassingCache},
      {"Ctrl+R with Caps Lock", 'R', Ctrl, Reload, Reload},
      {"R alone is typing", 'r', Plain, None, None},
      {"Ctrl+Alt+R is not Ctrl+R", 'r', CtrlAlt, None, None},
      {"Ctrl+Super+R is not Ctrl+R", 'r', CtrlSuper, None, None},
      {"Alt+Left goes back", Left, Alt, Back, Back},
      {"Alt+Right goes forward", Right, Alt, Forward, Forward},
      {"Left alone moves the caret", Left, Plain, None, None},
      {"Alt+Shift+Left is not Alt+Left", Left, AltShift, None, None},
      {"Ctrl+= zooms in", '=', Ctrl, ZoomIn, ZoomIn},
      {"Ctrl++ with Shift zooms in", '+', CtrlShift, ZoomIn, ZoomIn},
      {"Ctrl++ on a layout without Shift", '+', Ctrl, ZoomIn, ZoomIn},
      {"keypad plus zooms in", KeypadAdd, Ctrl, ZoomIn, ZoomIn},
      {"Ctrl+- zooms out", '-', Ctrl, ZoomOut, ZoomOut},
      {"Ctrl+Shift+- gives underscore, still out", '_', CtrlShift, ZoomOut, ZoomOut},
      {"keypad minus zooms out", KeypadSubtract, Ctrl, ZoomOut, ZoomOut},
      {"Ctrl+0 resets", '0', Ctrl, ZoomReset, ZoomReset},
      {"keypad 0 resets", KeypadZero, Ctrl, ZoomReset, ZoomReset},
      {"Ctrl+Shift+0 is not Ctrl+0", ')', CtrlShift, None, None},
      {"= alone is typing", '=', Plain, None, None},
      {"Ctrl+F finds", 'f', Ctrl, Find, Find},
      {"Ctrl+Shift+F is not Ctrl+F", 'F', CtrlShift, None, None},
      {"F3 finds the next match", F3, Plain, FindNext, FindNext},
      {"Shift+F3 finds the previous match", F3, Shift, FindPrevious, FindPrevious},
      {"Ctrl+P prints", 'p', Ctrl, Print, Print},
      {"Ctrl+S stays the page's", 's', Ctrl, None, None},
      {"Ctrl+W closes the window", 'w', Ctrl, CloseWindow, CloseWindow},
      {"Ctrl+Q closes the window", 'q', Ctrl, CloseWindow, CloseWindow},
      {"Ctrl+W with Caps Lock", 'W', Ctrl, CloseWindow, CloseWindow},
      {"Ctrl+Shift+W is not Ctrl+W", 'W', CtrlShift, None, None},
      {"Ctrl+Alt+Q is not Ctrl+Q", 'q', CtrlAlt, None, None},
      {"W alone is typing", 'w', Plain, None, None},
      {"F11 toggles full screen", F11, Plain, ToggleFullscreen, ToggleFullscreen},
      {"Shift+F11 is not in the table", F11, Shift, None, None},
      {"Ctrl+F11 is not in the table", F11, Ctrl, None, None},
      {"Enter in the page is the page's", Return, Plain, None, FindNext},
      {"Shift+Enter in the find bar goes back", Return, Shift, None, FindPrevious},
      {"keypad Enter in the find bar", KeypadEnter, Plain, None, FindNext},
      {"Ctrl+Enter is not in the table", Return, Ctrl, None, None},
      {"Escape in the page is the page's", Escape, Plain, None, CloseFind},
      {"Shift+Escape is not in the table", Escape, Shift, None, None},
      {"Tab is never the shell's", Tab, Plain, None, None},
      {"a Cyrillic letter as such is not read as Latin", CyrillicKa, Ctrl, None, None},
  };
  for (const KeyCase& c : cases) {
    // Both places are checked for every row, so a find bar key that starts to act in the page
    // fails here.
    EXPECT_EQ(KeyActionFor({c.keysym, c.modifiers}, KeyPlace::Page), c.in_page)
        << c.why << " (page)";
    EXPECT_EQ(KeyActionFor({c.keysym, c.modifiers}, KeyPlace::FindBar), c.in_find_bar)
        << c.why << " (find bar)";
  }
}

// Function and keypad keysyms count as Latin although they are not letters. Cyrillic fails in both
// of its encodings, the older keysym and the Unicode one.
TEST(IsLatinKeysym, LettersFunctionKeysAndOtherLayouts) {
  EXPECT_TRUE(IsLatinKeysym('r'));
  EXPECT_TRUE(IsLatinKeysym(F5));
  EXPECT_TRUE(IsLatinKeysym(KeypadAdd));
  EXPECT_FALSE(IsLatinKeysym(CyrillicKa));
  // X forms such keysyms as 0x1000000 plus the code point, so this is U+0430, a Cyrillic letter.
  EXPECT_FALSE(IsLatinKeysym(0x1000430));  // a Unicode keysym
}

}  // namespace
}  // namespace vexmor
