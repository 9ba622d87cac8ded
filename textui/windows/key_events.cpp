#include "textui/windows/key_events.h"

#include "common/text/cp866.h"
#include "textui/console/console.h"

namespace windows_console {

using namespace common;
using namespace console;

namespace {

constexpr std::uint32_t AltPressed = RightAltPressed | LeftAltPressed;
constexpr std::uint32_t CtrlPressed = RightCtrlPressed | LeftCtrlPressed;

// The keys without a character, by virtual-key code. On the keypad with Num Lock off they come
// with the same codes as the grey keys, and so give the same scan codes.
std::optional<std::uint8_t> ScanCodeOfKey(std::uint16_t virtualKey) {
  switch (virtualKey) {
    case VirtualUp:
      return ScanUp;
    case VirtualDown:
      return ScanDown;
    case VirtualLeft:
      return ScanLeft;
    case VirtualRight:
      return ScanRight;
    case VirtualHome:
      return ScanHome;
    case VirtualEnd:
      return ScanEnd;
    case VirtualPrior:
      return ScanPgUp;
    case VirtualNext:
      return ScanPgDn;
    case VirtualInsert:
      return ScanIns;
    case VirtualDelete:
      return ScanDel;
    default:
      break;
  }
  if (virtualKey >= VirtualF1 && virtualKey <= VirtualF10)
    return static_cast<std::uint8_t>(ScanF1 + (virtualKey - VirtualF1));
  return std::nullopt;
}

// Enter, Esc, Tab and Backspace carry their control codes as characters, but not on every
// console (wine's leaves Esc without one).
char16_t CharacterOfKey(const KeyEvent& event) {
  if (event.character != 0) return event.character;
  switch (event.virtualKey) {
    case VirtualReturn:
      return KeyEnter;
    case VirtualEscape:
      return KeyEsc;
    case VirtualTab:
      return KeyTab;
    case VirtualBack:
      return KeyBackspace;
    default:
      return 0;
  }
}

std::optional<ConsoleKey> CharacterKey(char16_t character) {
  // Ctrl+Backspace gives Delete, which a PC keyboard never sent: it is Backspace all the same.
  if (character == 0x7F) return ConsoleKey{KeyBackspace, false};
  const int byte = Cp866FromUnicode(character);
  if (byte <= 0) return std::nullopt;
  return ConsoleKey{static_cast<std::uint8_t>(byte), false};
}

}  // namespace

std::optional<TranslatedKey> TranslateKeyEvent(const KeyEvent& event) {
  const int times = event.repeatCount == 0 ? 1 : event.repeatCount;
  if (!event.keyDown) {
    // A character typed as Alt with digits on the keypad arrives when Alt is let go.
    if (event.virtualKey != VirtualMenu || event.character == 0) return std::nullopt;
    const std::optional<ConsoleKey> key = CharacterKey(event.character);
    if (!key) return std::nullopt;
    return TranslatedKey{*key, 1};
  }
  const bool alt = (event.controlKeys & AltPressed) != 0;
  const bool ctrl = (event.controlKeys & CtrlPressed) != 0;
  if (const std::optional<std::uint8_t> scanCode = ScanCodeOfKey(event.virtualKey)) {
    // Shift leaves these keys as they are, as on the PC; with Ctrl or Alt they are other keys,
    // which the programs do not know.
    if (alt || ctrl) return std::nullopt;
    return TranslatedKey{{*scanCode, true}, times};
  }
  const char16_t character = CharacterOfKey(event);
  if (character == 0) return std::nullopt;
  // Alt with a letter is a menu shortcut elsewhere; here it is no key, as on the terminal. Ctrl
  // and Alt together are AltGr, which types the characters of a layout's third level.
  if (alt && !ctrl) return std::nullopt;
  const std::optional<ConsoleKey> key = CharacterKey(character);
  if (!key) return std::nullopt;
  return TranslatedKey{*key, times};
}

}  // namespace windows_console
