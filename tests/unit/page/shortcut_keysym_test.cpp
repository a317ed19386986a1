#include "core/page/shortcut_keysym.h"

#include <gtest/gtest.h>

#include <string>

namespace vexmor {
namespace {

// X keysyms of the layouts below (X11/keysymdef.h).
constexpr std::uint32_t CyrillicZe = 0x6da, CyrillicCapitalZe = 0x6fa, CyrillicEf = 0x6c6,
                        CyrillicIo = 0x6a3, CyrillicHa = 0x6c8, CyrillicBe = 0x6c2, GreekPi = 0x7f0,
                        HebrewShin = 0xcf9, ArmenianPe = 0x100057a, KeypadOne = 0xffb1,
                        Return = 0xff0d;

// X key codes of a PC keyboard (the evdev codes + 8).
constexpr std::uint32_t KeyP = 33, KeyA = 38, KeyQ = 24, Grave = 49, BracketLeft = 34, Comma = 59,
                        Keypad1 = 87, Enter = 36;

constexpr Modifiers Plain{};
constexpr Modifiers Shift{.shift = true};
constexpr Modifiers Ctrl{.control = true};
constexpr Modifiers CtrlShift{.control = true, .shift = true};
constexpr Modifiers Alt{.alt = true};
constexpr Modifiers CtrlSuper{.control = true, .other = true};

struct Case {
  const char* why;
  TypedKey key;
  std::uint32_t read_as;
};

TEST(ShortcutKeysym, Table) {
  const Case cases[] = {
      {"Ctrl+з on the P key is Ctrl+P", {CyrillicZe, KeyP, Ctrl}, 'p'},
      {"Ctrl+Shift+З is Ctrl+Shift+P, capital as on the US layout",
       {CyrillicCapitalZe, KeyP, CtrlShift},
       'P'},
      {"Alt+ф is Alt+A", {CyrillicEf, KeyA, Alt}, 'a'},
      {"Ctrl with Super held is read too (the key map then leaves it)",
       {CyrillicZe, KeyP, CtrlSuper},
       'p'},
      {"Ctrl+ё is Ctrl+`", {CyrillicIo, Grave, Ctrl}, '`'},
      {"Ctrl+х is Ctrl+[", {CyrillicHa, BracketLeft, Ctrl}, '['},
      {"Ctrl+Shift+б is Ctrl+<", {CyrillicBe, Comma, CtrlShift}, '<'},
      {"Greek", {GreekPi, KeyP, Ctrl}, 'p'},
      {"Hebrew", {HebrewShin, KeyA, Ctrl}, 'a'},
      {"a Unicode keysym (Armenian)", {ArmenianPe, KeyP, Ctrl}, 'p'},
      {"з typed alone stays з", {CyrillicZe, KeyP, Plain}, CyrillicZe},
      {"З typed with Shift stays З", {CyrillicCapitalZe, KeyP, Shift}, CyrillicCapitalZe},
      {"a keysym AltGr chose stays", {CyrillicZe, KeyP, Ctrl, true}, CyrillicZe},
      {"a Latin layout keeps its own letter (AZERTY's A on the US Q key)", {'a', KeyQ, Ctrl}, 'a'},
      {"a Latin-1 letter stays", {0xe9, KeyP, Ctrl}, 0xe9},
      {"a key off the main block stays", {CyrillicZe, Keypad1, Ctrl}, CyrillicZe},
      {"function and keypad keys stay", {KeypadOne, Keypad1, Ctrl}, KeypadOne},
      {"Ctrl+Enter stays", {Return, Enter, Ctrl}, Return},
      {"no key code (a made-up event) stays", {CyrillicZe, 0, Ctrl}, CyrillicZe},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortcutKeysym(c.key), c.read_as) << c.why;
}

// The US layout row by row, by X key code, as the keyboard's hardware keys
// lie: every key of the main block, none beside it.
TEST(ShortcutKeysym, TheUsLayoutInTheKeysPlaces) {
  std::string plain, shifted;
  for (std::uint32_t keycode = 9; keycode <= 62; ++keycode) {
    const std::uint32_t p = ShortcutKeysym({CyrillicZe, keycode, Ctrl});
    const std::uint32_t s = ShortcutKeysym({CyrillicZe, keycode, CtrlShift});
    if (p == CyrillicZe) {
      EXPECT_EQ(s, CyrillicZe) << keycode;
      plain += '.';
      shifted += '.';
    } else {
      plain += static_cast<char>(p);
      shifted += static_cast<char>(s);
    }
  }
  // From key code 9 (Escape) to 62 (the right Shift): Backspace and Tab (22,
  // 23), Enter and the left Ctrl (36, 37), the left Shift (50) and the right
  // one are not letters, digits or marks.
  EXPECT_EQ(plain, ".1234567890-=..qwertyuiop[]..asdfghjkl;'`.\\zxcvbnm,./.");
  EXPECT_EQ(shifted, ".!@#$%^&*()_+..QWERTYUIOP{}..ASDFGHJKL:\"~.|ZXCVBNM<>?.");
}

}  // namespace
}  // namespace vexmor
