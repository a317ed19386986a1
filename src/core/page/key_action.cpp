/*
 * Maps a key press to a shell action without keeping any state. The modifiers are first folded
 * into one combination, then the place of the press picks the table: the find bar's own keys come
 * first there and the rest fall through to the page's table. A result of None means that the press
 * is no shortcut.
 */
#include "core/page/key_action.h"

namespace vexmor {
namespace {

// X keysyms (X11/keysymdef.h).
namespace keysym {
constexpr std::uint32_t Plus = 0x002b;
constexpr std::uint32_t Minus = 0x002d;
constexpr std::uint32_t Zero = 0x0030;
constexpr std::uint32_t Equal = 0x003d;
constexpr std::uint32_t UpperF = 0x0046;
constexpr std::uint32_t UpperP = 0x0050;
constexpr std::uint32_t UpperQ = 0x0051;
constexpr std::uint32_t UpperR = 0x0052;
constexpr std::uint32_t UpperW = 0x0057;
constexpr std::uint32_t Underscore = 0x005f;
constexpr std::uint32_t LowerF = 0x0066;
constexpr std::uint32_t LowerP = 0x0070;
constexpr std::uint32_t LowerQ = 0x0071;
constexpr std::uint32_t LowerR = 0x0072;
constexpr std::uint32_t LowerW = 0x0077;
constexpr std::uint32_t Return = 0xff0d;
constexpr std::uint32_t Escape = 0xff1b;
constexpr std::uint32_t Left = 0xff51;
constexpr std::uint32_t Right = 0xff53;
constexpr std::uint32_t KeypadEnter = 0xff8d;
constexpr std::uint32_t KeypadInsert = 0xff9e;  // keypad 0 without Num Lock
constexpr std::uint32_t KeypadAdd = 0xffab;
constexpr std::uint32_t KeypadSubtract = 0xffad;
constexpr std::uint32_t KeypadZero = 0xffb0;
constexpr std::uint32_t F3 = 0xffc0;
constexpr std::uint32_t F5 = 0xffc2;
constexpr std::uint32_t F11 = 0xffc8;
}  // namespace keysym

// The held modifiers as one of the combinations the table uses.
enum class Held { None, Shift, Control, ControlShift, Alt, Other };

// The order of the tests matters: an "other" modifier wins over the rest, and Alt with Control or
// Shift also becomes Other. No shortcut accepts Other, so Ctrl+Alt+R gives None instead of a
// reload.
Held HeldOf(const Modifiers& m) {
  if (m.other) return Held::Other;
  if (m.alt) return m.control || m.shift ? Held::Other : Held::Alt;
  if (m.control) return m.shift ? Held::ControlShift : Held::Control;
  return m.shift ? Held::Shift : Held::None;
}

KeyAction InPage(std::uint32_t key, Held held) {
  switch (key) {
    case keysym::F5:
      if (held == Held::None) return KeyAction::Reload;
      if (held == Held::Shift) return KeyAction::ReloadBypassingCache;
      return KeyAction::None;
    // Both letter cases are listed because Shift or Caps Lock can change the keysym; the held
    // combination alone picks the action. So 0x0052 with Control reloads, and with ControlShift it
    // bypasses the cache.
    case keysym::LowerR:
    case keysym::UpperR:
      if (held == Held::Control) return KeyAction::Reload;
      if (held == Held::ControlShift) return KeyAction::ReloadBypassingCache;
      return KeyAction::None;
    case keysym::Left:
      return held == Held::Alt ? KeyAction::Back : KeyAction::None;
    case keysym::Right:
      return held == Held::Alt ? KeyAction::Forward : KeyAction::None;
    case keysym::F3:
      if (held == Held::None) return KeyAction::FindNext;
      if (held == Held::Shift) return KeyAction::FindPrevious;
      return KeyAction::None;
    case keysym::F11:
      return held == Held::None ? KeyAction::ToggleFullscreen : KeyAction::None;
    default:
      break;
  }
  // Ctrl+Shift gives "+" on "=" and "_" on "-": the shifted keys zoom too.
  const bool control = held == Held::Control || held == Held::ControlShift;
  // Keys handled above have already returned, so the switch below can assume Control and needs to
  // tell only whether Shift is held too. A plain "f" stops here.
  if (!control) return KeyAction::None;
  switch (key) {
    case keysym::Equal:
    case keysym::Plus:
    case keysym::KeypadAdd:
      return KeyAction::ZoomIn;
    case keysym::Minus:
    case keysym::Underscore:
    case keysym::KeypadSubtract:
      return KeyAction::ZoomOut;
    case keysym::Zero:
    case keysym::KeypadZero:
    case keysym::KeypadInsert:
      return held == Held::Control ? KeyAction::ZoomReset : KeyAction::None;
    case keysym::LowerF:
    case keysym::UpperF:
      return held == Held::Control ? KeyAction::Find : KeyAction::None;
    case keysym::LowerP:
    case keysym::UpperP:
      return held == Held::Control ? KeyAction::Print : KeyAction::None;
    case keysym::LowerW:
    case keysym::UpperW:
    case keysym::LowerQ:
    case keysym::UpperQ:
      return held == Held::Control ? KeyAction::CloseWindow : KeyAction::None;
    default:
      return KeyAction::None;
  }
}

// Enter and Escape are settled here even with modifiers that match nothing, so they do not reach
// the page's table. Other keys do: Alt+Left still goes back while the find bar has the press.
KeyAction InFindBar(std::uint32_t key, Held held) {
  switch (key) {
    case keysym::Return:
    case keysym::KeypadEnter:
      if (held == Held::None) return KeyAction::FindNext;
      if (held == Held::Shift) return KeyAction::FindPrevious;
      return KeyAction::None;
    case keysym::Escape:
      return held == Held::None ? KeyAction::CloseFind : KeyAction::None;
    default:
      return InPage(key, held);
  }
}

}  // namespace

KeyAction KeyActionFor(const KeyPress& key, KeyPlace place) {
  const Held held = HeldOf(key.modifiers);
  return place == KeyPlace::FindBar ? InFindBar(key.keysym, held) : InPage(key.keysym, held);
}

// Accepts the Latin-1 keysyms, which equal their character codes, and the function and keypad
// block at 0xff00. Every key in the tables above lies in one of these ranges; Cyrillic "а"
// (0x06c1) lies in neither and gives false.
bool IsLatinKeysym(std::uint32_t keysym) {
  return keysym < 0x0100 || (keysym >= 0xff00 && keysym <= 0xffff);
}

}  // namespace vexmor
