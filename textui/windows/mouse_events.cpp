/*
 * Filters raw mouse records down to left clicks and wheel turns, carrying the button state from
 * call to call through leftDown and giving positions as 1-based screen cells.
 */
#include "textui/windows/mouse_events.h"

#include <algorithm>

#include "textui/windows/key_events.h"

namespace windows_console {

using namespace console;

std::optional<MouseEvent> TranslateMouseEvent(const MouseRecord& record, int screenLeft, int screenTop,
                                              bool& leftDown) {
  const bool wasDown = leftDown;
  // Updated before the Shift test, so a press made with Shift is not taken for a new one when a
  // later record comes without it.
  if ((record.flags & (MouseWheeled | MouseHorizontallyWheeled)) == 0)
    leftDown = (record.buttons & LeftButtonPressed) != 0;
  if ((record.controlKeys & ShiftPressed) != 0) return std::nullopt;
  MouseAction action;
  if ((record.flags & MouseWheeled) != 0) {
    // The cast keeps the sign: a high word of 0xFF88 becomes -120, a WheelDown.
    const auto turn = static_cast<std::int16_t>(record.buttons >> 16);
    if (turn == 0) return std::nullopt;
    action = turn > 0 ? MouseAction::WheelUp : MouseAction::WheelDown;
  } else if ((record.flags & ~DoubleClick) == 0 && leftDown && (!wasDown || (record.flags & DoubleClick) != 0)) {
    action = MouseAction::LeftPress;
  } else {
    return std::nullopt;
  }
  // Far outside the screen a position only needs to stay off it.
  const auto cell = [](int at, int origin) {
    // With origin 5, buffer column 5 gives 1; the clamp keeps the value within 16 bits.
    return static_cast<std::int16_t>(std::clamp(at - origin + 1, -1, 32767));
  };
  return MouseEvent{action, cell(record.column, screenLeft), cell(record.row, screenTop)};
}

}  // namespace windows_console
