#include "core/page/shortcut_keysym.h"

#include <string_view>

namespace vexmor {
namespace {

// The US layout's keysyms on the rows of the main block, without and with
// Shift, from the row's first X key code on. Latin-1 keysyms are the
// characters' own codes.
struct Row {
  std::uint32_t first_keycode;
  std::string_view plain;
  std::string_view shifted;
};

constexpr Row UsRows[] = {
    {10, "1234567890-=", "!@#$%^&*()_+"},   // AE01..AE12
    {24, "qwertyuiop[]", "QWERTYUIOP{}"},   // AD01..AD12
    {38, "asdfghjkl;'`", "ASDFGHJKL:\"~"},  // AC01..AC11, TLDE
    {51, "\\zxcvbnm,./", "|ZXCVBNM<>?"},    // BKSL, AB01..AB10
};

// 0 where the key is not on those rows.
std::uint32_t UsKeysym(std::uint32_t keycode, bool shift) {
  for (const Row& row : UsRows) {
    if (keycode < row.first_keycode || keycode - row.first_keycode >= row.plain.size()) continue;
    const std::string_view keys = shift ? row.shifted : row.plain;
    return static_cast<unsigned char>(keys[keycode - row.first_keycode]);
  }
  return 0;
}

}  // namespace

std::uint32_t ShortcutKeysym(const TypedKey& key) {
  const bool shortcut = key.modifiers.control || key.modifiers.alt;
  if (!shortcut || key.third_level || IsLatinKeysym(key.keysym)) return key.keysym;
  const std::uint32_t us = UsKeysym(key.keycode, key.modifiers.shift);
  return us ? us : key.keysym;
}

}  // namespace vexmor
