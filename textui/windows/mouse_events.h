#pragma once
// The mouse of the Windows console as the console layer gives it: the mouse events the console
// reads (ReadConsoleInputW, with mouse input on) turned into a click of the left button or a turn
// of the wheel at a cell of the screen. As with the keys, the event is the device's own plain
// record with the console's fields and flag values, so that this builds and is tested without the
// Windows headers.

#include <cstdint>
#include <optional>

#include "textui/console/console_device.h"

namespace windows_console {

// Flags of the button state and the event, with the console's values.
constexpr std::uint32_t LeftButtonPressed = 0x0001;  // FROM_LEFT_1ST_BUTTON_PRESSED
constexpr std::uint32_t MouseMoved = 0x0001;
constexpr std::uint32_t DoubleClick = 0x0002;
constexpr std::uint32_t MouseWheeled = 0x0004;
constexpr std::uint32_t MouseHorizontallyWheeled = 0x0008;

struct MouseRecord {
  int column = 0;  // dwMousePosition, a cell of the screen buffer counted from 0
  int row = 0;
  std::uint32_t buttons = 0;  // dwButtonState; for the wheel, its high word is the signed turn
  std::uint32_t controlKeys = 0;
  std::uint32_t flags = 0;  // dwEventFlags
};

// The event a record stands for, or none. leftDown is whether the left button was down before the
// record, and is brought up to date: the console reports a press, a release and a change of another
// button alike, so only the left button going down is a click; the second press of a double click
// is one too. The screen's top left cell stands at (screenLeft, screenTop) of the buffer. Moves,
// drags, the other buttons, the wheel tilted and anything with Shift held give none.
std::optional<console::MouseEvent> TranslateMouseEvent(const MouseRecord& record, int screenLeft, int screenTop,
                                                       bool& leftDown);

}  // namespace windows_console
