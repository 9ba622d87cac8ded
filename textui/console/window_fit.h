#pragma once
// What a device does in a window that cannot hold the 80x25 screen, the same on every device: it
// shows one line that says so in place of the screen, and only Esc reaches the program meanwhile
// (input_queue.h), so that it can still be left and nothing is typed blind.

#include <string>

#include "textui/console/console_device.h"

namespace console {

constexpr bool WindowTooSmall(int columns, int rows) { return columns < ScreenColumns || rows < ScreenRows; }

// "Нужно окно 80×25, сейчас 70×20"
std::wstring TooSmallNotice(int columns, int rows);

}  // namespace console
