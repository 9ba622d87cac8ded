#pragma once
// What the kit's loops read: a key, or a click of the left button at a cell. The wheel comes as
// Up and Down, and a click on a key of the status line as that key, so that each loop needs to
// know of the mouse only where a click lands on what it draws.

#include <cstdint>

namespace kit {

struct KeyOrClick {
  bool isClick;
  std::int16_t code;         // a key's character, or 0 for an extended key
  std::int16_t scan;         // an extended key's scan code
  std::int16_t column, row;  // the cell clicked, absolute
};

KeyOrClick ReadKeyOrClick();

// True for the extended key of that scan code.
constexpr bool IsExtendedKey(const KeyOrClick& input, std::int16_t scan) {
  return !input.isClick && input.code == 0 && input.scan == scan;
}

// Waits until a key is pressed or the left button clicked, then takes it and every key and click
// that came with it.
void AwaitKeyOrClick();

}  // namespace kit
