#pragma once
// The keys of the Windows console as the console layer gives them: the key events the console
// reads (ReadConsoleInputW) turned into a character byte in code page 866 or an extended key by
// its PC scan code. The event is the device's own plain record, so that this translation builds
// and is tested without the Windows headers; its fields and flag values are those of the console.

#include <cstdint>
#include <optional>

namespace windows_console {

// Flags of the control-key state, with the console's values.
constexpr std::uint32_t RightAltPressed = 0x0001;
constexpr std::uint32_t LeftAltPressed = 0x0002;
constexpr std::uint32_t RightCtrlPressed = 0x0004;
constexpr std::uint32_t LeftCtrlPressed = 0x0008;
constexpr std::uint32_t ShiftPressed = 0x0010;
constexpr std::uint32_t NumLockOn = 0x0020;
constexpr std::uint32_t CapsLockOn = 0x0080;
constexpr std::uint32_t EnhancedKey = 0x0100;

// Virtual-key codes the translation looks at.
constexpr std::uint16_t VirtualBack = 0x08;
constexpr std::uint16_t VirtualTab = 0x09;
constexpr std::uint16_t VirtualReturn = 0x0D;
constexpr std::uint16_t VirtualShift = 0x10;
constexpr std::uint16_t VirtualControl = 0x11;
constexpr std::uint16_t VirtualMenu = 0x12;  // Alt
constexpr std::uint16_t VirtualEscape = 0x1B;
constexpr std::uint16_t VirtualPrior = 0x21;  // PgUp
constexpr std::uint16_t VirtualNext = 0x22;   // PgDn
constexpr std::uint16_t VirtualEnd = 0x23;
constexpr std::uint16_t VirtualHome = 0x24;
constexpr std::uint16_t VirtualLeft = 0x25;
constexpr std::uint16_t VirtualUp = 0x26;
constexpr std::uint16_t VirtualRight = 0x27;
constexpr std::uint16_t VirtualDown = 0x28;
constexpr std::uint16_t VirtualInsert = 0x2D;
constexpr std::uint16_t VirtualDelete = 0x2E;
constexpr std::uint16_t VirtualF1 = 0x70;
constexpr std::uint16_t VirtualF10 = 0x79;

struct KeyEvent {
  std::uint16_t virtualKey = 0;
  std::uint16_t scanCode = 0;  // as the keyboard sent it
  char16_t character = 0;      // UTF-16 unit the layout made of the key, 0 for none
  std::uint32_t controlKeys = 0;
  std::uint16_t repeatCount = 1;
  bool keyDown = true;
};

struct ConsoleKey {
  std::uint8_t code;  // the character byte, or the scan code when extended
  bool extended;

  bool operator==(const ConsoleKey&) const = default;
};

struct TranslatedKey {
  ConsoleKey key;
  int times;  // the event's repeat count: a held key comes as one event for several presses

  bool operator==(const TranslatedKey&) const = default;
};

// The key an event stands for, or none: key-ups (but the release of Alt that ends a character
// typed as Alt and keypad digits), modifiers alone, dead keys, Alt or Ctrl with a key that has no
// character of its own, and characters code page 866 lacks give none. AltGr (Ctrl and Alt
// together) with a character gives the character.
std::optional<TranslatedKey> TranslateKeyEvent(const KeyEvent& event);

}  // namespace windows_console
